// The start list's HTML pages, as concours-cli exports them, opened in headless chromium on a
// phone's screen and a desktop's: each page loads and shows its search box, the search finds
// riders and horses by part of a name as people type them, says when nothing matches, no long
// name widens the page past the screen, and nothing of a hostile name or title runs as script.
//   node html_pages_test.js CONCOURS_CLI
// One line per check, then "N passed, N failed"; exit 1 on a failure, 77 (skipped) where
// chromium cannot start.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, Unavailable } = require('./headless_chromium');

const cli = process.argv[2];
if (!cli) {
  console.error('usage: node html_pages_test.js CONCOURS_CLI');
  process.exit(2);
}

const long = 'x'.repeat(255);
// Line by line: rider's bib and name, horse's bib and name.
const order = [
  [1, 'Anne-Sophie Lefèvre', 11, 'Cœur de Lion'],
  [2, 'Jean d’Ormesson', 12, 'Œdipe'],
  [3, '<script>window.pwned = 1</script>', 13, '<img src=x onerror="window.pwned = 2">'],
  [4, '"><svg onload=alert(3)>', 14, '</td></tr></table><script>alert(4)</script>'],
  [5, long, 15, 'Straße du Nord'],
  [1, 'Anne-Sophie Lefèvre', 12, 'Œdipe'],
  [-7, '\u202ENoir\u202C \u009B31m', 16, '&lt;b&gt; & Fils'],
];
// The names as the pages show them: direction overrides and controls made spaces.
const shown = (name) => name.replace(/[\u0080-\u009f\u202a-\u202e\u2066-\u2069]/g, ' ');
const title = '<script>alert("titre")</script> Grand Prix \u2067de Printemps\u2069';

// A search and what it keeps: the lines of the start list, the riders (by bib) of the timetable.
const searches = [
  { typed: '', lines: [1, 2, 3, 4, 5, 6, 7], riders: [-7, 1, 2, 3, 4, 5] },
  { typed: 'coeur', lines: [1], riders: [1] },
  { typed: 'CŒUR de lion', lines: [1], riders: [1] },
  { typed: 'oedipe', lines: [2, 6], riders: [1, 2] },
  { typed: 'anne sophie', lines: [1, 6], riders: [1] },
  { typed: 'lefevre anne', lines: [1, 6], riders: [1] },
  { typed: "d'ormesson", lines: [2], riders: [2] },
  { typed: 'strasse', lines: [5], riders: [5] },
  { typed: '12', lines: [2, 6], riders: [1, 2] },
  { typed: '-7', lines: [7], riders: [-7] },
  { typed: 'noir', lines: [7], riders: [-7] },
  { typed: '&lt;b&gt;', lines: [7], riders: [-7] },
  { typed: '<img', lines: [3], riders: [3] },
  { typed: 'zzz', lines: [], riders: [] },
  { typed: '<img src=x onerror=alert(9)>', lines: [], riders: [] },
];

let passed = 0;
let failed = 0;
function check(what, ok, detail) {
  if (ok) {
    ++passed;
    console.log('ok - ' + what);
  } else {
    ++failed;
    console.log('not ok - ' + what + (detail === undefined ? '' : ': ' + detail));
  }
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// What the page shows now: the items (rows or riders) on screen, breaks on screen, the message.
const State = `(function () {
  var onScreen = function (e) { return e.getClientRects().length > 0; };
  var items = Array.prototype.filter.call(document.querySelectorAll('[data-bibs]'), onScreen);
  var line = function (e) { var c = e.querySelector('td.line'); return c ? +c.textContent : 0; };
  var none = document.getElementById('nomatch');
  return {
    lines: items.map(line),
    riders: items.map(function (e) { return +e.getAttribute('data-bibs').split(' ')[0]; })
      .sort(function (a, b) { return a - b; }),
    breaks: Array.prototype.filter.call(document.querySelectorAll('tr.break'), onScreen).length,
    message: none && onScreen(none) ? none.textContent : null,
    box: onScreen(document.getElementById('search')),
    wide: document.documentElement.scrollWidth - window.innerWidth,
    pwned: typeof window.pwned,
  };
})()`;

async function checkPage(browser, file, kind, screen) {
  const name = path.basename(file) + ' on ' + screen.name;
  const page = await browser.open(file, screen);
  const timetable = kind === 'timetable';
  const start = await page.eval(State);
  const heading = await page.eval("[document.querySelector('title').textContent, " +
    "document.querySelector('h1').textContent]");
  check(name + ': loads with its title and its search box',
    heading[0].startsWith(shown(title)) && heading[1] === shown(title) && start.box,
    JSON.stringify(heading));
  check(name + ': every start' + (timetable ? ' under its rider' : ''),
    timetable ? start.riders.length === 6 : start.lines.length === order.length,
    JSON.stringify(start));
  check(name + ': no wider than the screen', start.wide <= 0, start.wide + ' px too wide');
  const broken = await page.eval(`Array.prototype.filter.call(
    document.querySelectorAll('td.num, td.time, th'), function (cell) {
      var range = document.createRange();
      range.selectNodeContents(cell.querySelector('.name') || cell);
      var tops = Array.prototype.map.call(range.getClientRects(), function (r) { return r.top; });
      return !cell.querySelector('.name') && cell.textContent.indexOf(' ') < 0 &&
        new Set(tops).size > 1;
    }).map(function (cell) { return cell.textContent; })`);
  check(name + ': no number, time or one-word title broken', broken.length === 0,
    JSON.stringify(broken));
  const texts = await page.eval(
    "Array.prototype.map.call(document.querySelectorAll('.name'), function (e) {" +
    ' return e.textContent; })');
  const names = timetable ? order.map((o) => o[1]).concat(order.map((o) => o[3])) :
    order.flatMap((o) => [o[1], o[3]]);
  const missing = names.map(shown).filter((n) => !texts.includes(n));
  check(name + ': hostile names shown as text, whole', missing.length === 0,
    JSON.stringify(missing));
  const body = await page.eval('document.body.textContent + document.title');
  check(name + ': no control nor direction override in the text',
    !/[\u0080-\u009f\u202a-\u202e\u2066-\u2069\u2028\u2029]/.test(body));
  for (const s of searches) {
    await page.type('#search', s.typed);
    const got = await page.eval(State);
    const want = timetable ? s.riders : s.lines;
    check(name + ': "' + s.typed + '" keeps ' + JSON.stringify(want),
      same(timetable ? got.riders : got.lines, want), JSON.stringify(got));
    const message = want.length === 0 ?
      'Aucun nom ni dossard ne correspond à « ' + s.typed + ' ».' : null;
    check(name + ': "' + s.typed + '" ' + (message ? 'says that nothing matches' : 'says nothing'),
      got.message === message, got.message);
    if (!timetable)
      check(name + ': "' + s.typed + '" ' + (s.typed ? 'hides' : 'shows') + ' the break',
        got.breaks === (s.typed ? 0 : 1), got.breaks);
  }
  const end = await page.eval(State);
  check(name + ': nothing ran as script', page.dialogs.length === 0 && page.errors.length === 0 &&
    end.pwned === 'undefined', JSON.stringify({ dialogs: page.dialogs, errors: page.errors,
    pwned: end.pwned }));
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'concours-html-'));
  try {
    const csv = path.join(dir, 'ordre.csv');
    fs.writeFileSync(csv, order.map((o) => o.join(';') + '\r\n').join(''));
    const pages = [
      ['depart.html', 'list', []],
      ['affichage.html', 'list', ['--public']],
      ['horaires.html', 'timetable', ['--by-rider']],
    ];
    for (const [file, , options] of pages)
      execFileSync(cli, ['startlist', csv, '--title', title, '--details', 'Piste\u20282',
        '--date', '2025-04-12', '--break', '2:10', '--format', 'html', '-o',
        path.join(dir, file), ...options]);
    let browser;
    try {
      browser = await launch();
    } catch (e) {
      if (!(e instanceof Unavailable)) throw e;
      console.log('skipped: ' + e.message);
      return 77;
    }
    try {
      for (const screen of [{ name: 'a phone', width: 360, height: 740, mobile: true },
        { name: 'a desktop', width: 1280, height: 800, mobile: false }])
        for (const [file, kind] of pages)
          await checkPage(browser, path.join(dir, file), kind, screen);
    } finally {
      await browser.close();
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log(passed + ' passed, ' + failed + ' failed');
  return failed === 0 ? 0 : 1;
}

main().then((code) => process.exit(code), (e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
