-- wrk script: the configuration request, exactly as the client sends it (plain JSON in
-- the form field "param").
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.body = "param=%7B%22gameKey%22%3A%225e0068efa60c5c753fdaf33b75326cbd%22%7D"
