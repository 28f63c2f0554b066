#pragma once
// The console's only script, served as /static/console.js: it draws each ".chart" from
// the figures in its data-chart attribute when the chart library has loaded (the table
// below it shows the same figures either way), and ticks every box of the queue at once.

namespace server {

inline constexpr const char* kConsoleScript = R"js((function () {
  'use strict';
  var colors = ['#b3262d', '#1f6feb', '#2da44e', '#bf8700', '#8250df'];
  function draw(el) {
    var spec = JSON.parse(el.getAttribute('data-chart'));
    var labels = spec.labels;
    var xs = labels.map(function (_, i) { return i; });
    var data = [xs].concat(spec.series.map(function (s) { return s.values; }));
    var series = [{ label: spec.xLabel || '', value: function (u, v) { return v == null ? '' : (labels[v] || ''); } }];
    spec.series.forEach(function (s, i) {
      series.push({ label: s.name, stroke: colors[i % colors.length], width: 2, points: { size: 4 } });
    });
    var opts = {
      width: Math.max(260, el.clientWidth), height: 220, series: series,
      scales: { x: { time: false } },
      axes: [{ values: function (u, vals) { return vals.map(function (v) { return labels[v] || ''; }); } }, {}]
    };
    el.textContent = '';
    var plot = new uPlot(opts, data, el);
    el.setAttribute('data-drawn', '1');
    var table = el.parentNode.querySelector('details.table');
    if (table) table.removeAttribute('open');
    window.addEventListener('resize', function () {
      plot.setSize({ width: Math.max(260, el.clientWidth), height: 220 });
    });
  }
  if (typeof uPlot === 'function') {
    Array.prototype.forEach.call(document.querySelectorAll('.chart[data-chart]'), draw);
  }
  var all = document.getElementById('select-all');
  if (all) {
    all.addEventListener('change', function () {
      Array.prototype.forEach.call(document.querySelectorAll('input[name=id]'), function (box) {
        box.checked = all.checked;
      });
    });
  }
})();
)js";

}  // namespace server
