// The operator's console in a real browser: headless chromium driven by puppeteer-core,
// against a tesmaru-server the game's bot has just played on. An operator signs in, finds
// the bot's withdrawal in the queue, approves it, grants coins, and sees the balance and
// the economy's figures change; a wrong password, a form without its CSRF token and an
// expired session are refused. A screenshot of every page goes to SHOTS.
//
// Environment: TESMARU_BIN (the build's bin folder), WORK (a scratch folder), SHOTS (where
// the screenshots go), CHROMIUM (the browser; found on PATH when unset).
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';

const bin = process.env.TESMARU_BIN;
const work = process.env.WORK;
const shots = process.env.SHOTS;
const password = 'console test password 1';
mkdirSync(shots, { recursive: true });

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

const data = path.join(work, 'data');
function writeConfig(name, doc) {
  const file = path.join(work, name);
  writeFileSync(file, JSON.stringify(doc));
  return file;
}
// Videos paid after 1 s of watching and first coins 100 short of the cheapest withdrawal,
// so the bot's withdrawal needs what it earned.
const game = { account: { firstCoins: 2900 }, video: { minWatchSeconds: 1 } };

// Starts the server with its console on free loopback ports; resolves with both URLs.
function startServer(config) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(bin, 'tesmaru-server'),
      // --parent: the server goes when this test goes, however it ends.
      ['serve', '--listen', '127.0.0.1:0', '--data', data, '--config', config, '--console-listen', '127.0.0.1:0',
        '--parent', String(process.pid)],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let log = '';
    child.stderr.on('data', (d) => { log += d; });
    child.stdout.on('data', (d) => {
      out += d;
      const api = out.match(/listening on ([\d.]+:\d+)/);
      const console = out.match(/console on (http:\/\/[\d.]+:\d+)\//);
      if (api && console) resolve({ child, api: `http://${api[1]}`, console: console[1], log: () => log });
    });
    child.on('exit', (code) => reject(new Error(`tesmaru-server exited with ${code}: ${log}`)));
  });
}
async function stopServer(server) {
  server.child.removeAllListeners('exit');
  const gone = new Promise((r) => server.child.on('exit', r));
  server.child.kill('SIGTERM');
  await gone;
}

function admin(args, input) {
  return spawnSync(path.join(bin, 'tesmaru-server'), ['admin', '--data', data, ...args],
    { input: input ?? '', encoding: 'utf8' });
}

const results = [];
async function step(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (e) {
    results.push(`FAIL ${name}: ${e.stack || e}`);
    throw e;
  }
}

let server;
let browser;
try {
  server = await startServer(writeConfig('server.json', game));
  const base = server.console;

  await step('an operator is added from the command line, with a password from standard input', () => {
    const short = admin(['operator', 'add', 'alice'], 'short\n');
    assert.equal(short.status, 1, short.stderr);
    assert.match(short.stderr, /10 to 256 characters/);
    const added = admin(['operator', 'add', 'alice'], `${password}\n`);
    assert.equal(added.status, 0, added.stderr);
    assert.equal(admin(['operator', 'add', 'alice'], `${password}\n`).status, 1);
    assert.match(admin(['operator', 'list']).stdout, /alice/);
  });

  await step('every route answers 401 or sends the browser to sign in without a session', async () => {
    const routes = [['GET', '/'], ['GET', '/withdrawals'], ['POST', '/withdrawals/confirm'],
      ['POST', '/withdrawals/decide'], ['GET', '/players?q=1'], ['GET', '/players/1'], ['POST', '/players/1/grant'],
      ['GET', '/economy'], ['GET', '/audit'], ['POST', '/signout'], ['GET', '/static/console.js'],
      ['GET', '/static/uPlot.iife.min.js'], ['GET', '/anything']];
    for (const [method, route] of routes) {
      const r = await fetch(base + route, { method, redirect: 'manual', body: method === 'POST' ? 'id=1' : undefined,
        headers: method === 'POST' ? { 'content-type': 'application/x-www-form-urlencoded' } : {} });
      if (method === 'GET') {
        assert.equal(r.status, 303, `${method} ${route}`);
        assert.equal(r.headers.get('location'), '/signin', `${method} ${route}`);
      } else {
        assert.equal(r.status, 401, `${method} ${route}`);
      }
    }
  });

  await step("the game's bot plays and applies for a withdrawal", () => {
    const sdk = writeConfig('sdk.json', { ads: { videoSeconds: 1.5 } });
    const summary = path.join(work, 'bot.json');
    const run = spawnSync(path.join(bin, 'tesmaru'), ['--headless', '--bot', '--levels', '1', '--full',
      '--server', server.api, '--sdk-config', sdk, '--summary', summary, '--data-dir', path.join(work, 'game'),
      '--log-level', 'warning'], { encoding: 'utf8', timeout: 240000 });
    assert.equal(run.status, 0, run.stderr);
    const sum = JSON.parse(readFileSync(summary, 'utf8'));
    assert.equal(sum.withdrawals.length, 1, JSON.stringify(sum));
    assert.equal(sum.withdrawals[0].accepted, true);
  });

  const players = JSON.parse(admin(['--json', 'players']).stdout);
  assert.equal(players.length, 1);
  const player = players[0];

  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(work, 'chromium')}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, pipe: true, args });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  // Nothing may leave the machine: every request must go to the console itself.
  const foreign = [];
  page.on('request', (r) => { if (!r.url().startsWith(base) && !r.url().startsWith('data:')) foreign.push(r.url()); });
  const shot = (name) => page.screenshot({ path: path.join(shots, `${name}.png`), fullPage: true });
  const text = (selector) => page.$eval(selector, (e) => e.textContent.trim());
  const todayRow = (section) => page.$eval(`#${section} table.figures tbody tr`,
    (tr) => Array.from(tr.querySelectorAll('td')).map((td) => td.textContent));

  await step('a wrong password is refused and said so', async () => {
    await page.goto(base + '/withdrawals');
    assert.equal(new URL(page.url()).pathname, '/signin');
    await shot('signin');
    await page.type('#name', 'alice');
    await page.type('#password', 'not the password');
    const [answer] = await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
    assert.equal(answer.status(), 401);
    assert.match(await text('.notice.error'), /用户名或密码错误/);
    await shot('signin-wrong-password');
  });

  let before;
  await step('the operator signs in and sees the economy before deciding', async () => {
    await page.type('#name', 'alice');
    await page.type('#password', password);
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
    assert.equal(new URL(page.url()).pathname, '/withdrawals');
    const cookies = await browser.cookies();
    const session = cookies.find((c) => c.name === 'tesmaru_console');
    assert.ok(session && session.httpOnly && session.sameSite === 'Strict', JSON.stringify(cookies));
    await page.goto(base + '/economy');
    await page.waitForSelector('#cash .chart[data-drawn="1"] canvas');
    before = { players: await todayRow('players'), cash: await todayRow('cash'), coins: await todayRow('coins') };
    assert.deepEqual(before.players.slice(1), ['1', '1']);  // the bot's player, new and active today
    assert.equal(before.cash[1], '0.30');                   // applied for
    assert.equal(before.cash[2], '0.00');                   // not paid yet
  });

  let withdrawalId;
  await step("the bot's withdrawal is in the queue with its player and time left", async () => {
    await page.goto(base + '/withdrawals');
    const rows = await page.$$eval('#queue tbody tr', (trs) => trs.map((tr) => ({
      id: tr.dataset.id, cells: Array.from(tr.querySelectorAll('td')).map((td) => td.textContent) })));
    assert.equal(rows.length, 1);
    withdrawalId = rows[0].id;
    assert.match(rows[0].cells[2], new RegExp(`#${player.userId}`));
    assert.equal(rows[0].cells[3], '0.3元');
    assert.match(rows[0].cells[6], /23 小时 5\d 分钟/);
    await shot('withdrawals');
  });

  await step('approving asks for confirmation, then pays it', async () => {
    await page.click(`#queue input[name=id][value="${withdrawalId}"]`);
    await Promise.all([page.waitForNavigation(), page.click('#approve')]);
    assert.match(await text('h1'), /确认批准/);
    await shot('withdrawals-confirm');
    await Promise.all([page.waitForNavigation(), page.click('#confirm-button')]);
    assert.match(await text('.notice.ok'), /批准 1 项/);
    assert.equal(await page.$('#queue'), null);
    await shot('withdrawals-done');
    const list = JSON.parse(admin(['--json', 'withdrawals']).stdout);
    assert.equal(list[0].status, 'paid');
  });

  await step("the player's page shows the balance, claims and withdrawals; a grant changes the balance", async () => {
    await page.goto(base + '/players');
    await page.type('#q', player.uuid);
    await Promise.all([page.waitForNavigation(), page.click('form[action="/players"] button')]);
    assert.equal(new URL(page.url()).pathname, `/players/${player.userId}`);
    assert.equal(await text('#balance'), String(player.money));
    assert.ok((await page.$$('#claims tbody tr')).length >= 1);
    assert.match(await text('#player-withdrawals tbody'), /已打款/);
    await shot('player');
    await page.type('#coins', '500');
    await page.type('#reason', '客服补偿 support make-good');
    await Promise.all([page.waitForNavigation(), page.click('#grant button')]);
    assert.equal(await text('#balance'), String(player.money + 500));
    assert.match(await text('.notice.ok'), /500/);
  });

  await step('a form without its CSRF token changes nothing', async () => {
    await page.$eval('#grant input[name=csrf]', (e) => e.remove());
    await page.type('#coins', '700');
    await page.type('#reason', 'forged');
    const [answer] = await Promise.all([page.waitForNavigation(), page.click('#grant button')]);
    assert.equal(answer.status(), 403);
    assert.match(await text('main'), /安全令牌/);
    await shot('csrf-refused');
    const now = JSON.parse(admin(['--json', 'players']).stdout)[0];
    assert.equal(now.money, player.money + 500);
  });

  await step('the economy figures moved: cash paid, and the grant in its own series', async () => {
    await page.goto(base + '/economy');
    await page.waitForSelector('#cash .chart[data-drawn="1"] canvas');
    const cash = await todayRow('cash');
    assert.equal(cash[1], before.cash[1]);
    assert.equal(cash[2], '0.30');
    // Day, first coins, level videos, wheel, pot, grants.
    const coins = await todayRow('coins');
    assert.deepEqual(coins.slice(0, 5), before.coins.slice(0, 5));
    assert.equal(Number(coins[5]), Number(before.coins[5]) + 500);
    assert.equal(coins[1], '2900');
    await shot('economy');
  });

  await step('the audit log names the operator for the approval and the grant', async () => {
    await page.goto(base + '/audit');
    const rows = await page.$$eval('#audit tbody tr', (trs) => trs.map((tr) => tr.textContent));
    assert.ok(rows.some((r) => r.includes('alice') && r.includes('approve') && r.includes(`withdrawal ${withdrawalId}`)));
    assert.ok(rows.some((r) => r.includes('alice') && r.includes('grant') && r.includes('客服补偿')));
    assert.ok(rows.some((r) => r.includes('operator-add')));
    await shot('audit');
  });

  await step('English at a click, and readable at a phone width', async () => {
    await page.goto(base + `/players/${player.userId}`);
    await Promise.all([page.waitForNavigation(), page.click('#lang')]);
    assert.equal(new URL(page.url()).pathname, `/players/${player.userId}`);
    assert.match(await text('nav'), /Withdrawals/);
    await page.setViewport({ width: 390, height: 844, isMobile: true });
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `the page is ${overflow} px wider than the phone`);
    await shot('player-phone-en');
    await page.goto(base + '/economy');
    await page.waitForSelector('#cash .chart[data-drawn="1"] canvas');
    await shot('economy-phone-en');
    await page.setViewport({ width: 1280, height: 800 });
  });

  await step('no request left the machine', () => {
    assert.deepEqual(foreign, []);
  });

  await step('an expired session sends the operator back to sign in', async () => {
    await stopServer(server);
    server = await startServer(writeConfig('short.json', { ...game, console: { sessionSeconds: 2 } }));
    const page2 = await browser.newPage();
    const base2 = server.console;
    await page2.goto(base2 + '/signin');
    await page2.type('#name', 'alice');
    await page2.type('#password', password);
    await Promise.all([page2.waitForNavigation(), page2.click('button[type=submit]')]);
    assert.equal(new URL(page2.url()).pathname, '/withdrawals');
    await new Promise((r) => setTimeout(r, 2500));
    await page2.goto(base2 + '/economy');
    assert.equal(new URL(page2.url()).pathname, '/signin');
    assert.match(await page2.$eval('.notice.error', (e) => e.textContent), /session has expired/);
    await page2.screenshot({ path: path.join(shots, 'signin-expired.png') });
  });
} finally {
  if (browser) await browser.close();
  if (server) await stopServer(server).catch(() => {});
  console.log(results.join('\n'));
}
