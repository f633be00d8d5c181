// The HTML folder of a show day, as `concours-cli day html` writes it from entries whose names
// are hostile, opened in headless chromium on a phone's screen and a desktop's: the index loads
// and links every page of the folder, each page it links loads and links back, no page is wider
// than the screen, the sheets' search finds a rider or a horse by part of a name (accents and
// case aside), and nothing of a name runs as script; once the day is posted and a rider
// withdrawn, the same of the folder with its page of changes, which names the rider.
//   node day_html_test.js CONCOURS_CLI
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
  console.error('usage: node day_html_test.js CONCOURS_CLI');
  process.exit(2);
}

const hostileClass = '<script>window.pwned = 1</script>';
const quoteClass = '"><svg onload=alert(3)>';
// Class, arena, first start, then the entries: rider's bib and name, horse's bib and name.
const classes = [
  ['Club 2', 'Piste 1', '10:50', [
    [1, 'Anne-Sophie Lefèvre', 101, 'Cœur de Lion'],
    [2, '<img src=x onerror="window.pwned = 2">', 102, '</td></tr></table><script>alert(4)</script>'],
    [3, 'Jean d’Ormesson', 103, 'Œdipe'],
  ]],
  [hostileClass, 'Piste 2', '11:00', [
    [3, 'Jean d’Ormesson', 104, 'Straße du Nord'],
    [4, 'x'.repeat(255), 105, '\u202ENoir\u202C & Fils'],
  ]],
  [quoteClass, 'Piste 1', '12:00', [
    [1, 'Anne-Sophie Lefèvre', 102, '</td></tr></table><script>alert(4)</script>'],
    [5, 'Zoé Roy', 101, 'Cœur de Lion'],
  ]],
];
const shown = (name) => name.replace(/[\u0080-\u009f\u202a-\u202e\u2066-\u2069]/g, ' ');
const title = '<script>alert("titre")</script> Concours';

// A search on a sheets' page and the bibs of the groups it keeps (riders, or horses).
const searches = {
  'cavaliers.html': [
    { typed: '', keeps: [1, 2, 3, 4, 5] },
    { typed: 'lefevre', keeps: [1] },
    { typed: 'ANNE sophie', keeps: [1] },
    { typed: 'coeur', keeps: [1, 5] },
    { typed: "d'ormesson", keeps: [3] },
    { typed: '<img', keeps: [2] },
    { typed: 'zzz', keeps: [] },
  ],
  'chevaux.html': [
    { typed: '', keeps: [101, 102, 103, 104, 105] },
    { typed: 'cœur DE', keeps: [101] },
    { typed: 'strasse', keeps: [104] },
    { typed: 'lefèvre', keeps: [101, 102] },
    { typed: 'noir', keeps: [105] },
    { typed: '<img src=x onerror=alert(9)>', keeps: [] },
  ],
};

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

// What a page shows now.
const State = `(function () {
  var onScreen = function (e) { return e.getClientRects().length > 0; };
  var none = document.getElementById('nomatch');
  return {
    title: document.title,
    h1: document.querySelector('h1') ? document.querySelector('h1').textContent : null,
    links: Array.prototype.map.call(document.querySelectorAll('a[href]'),
      function (a) { return a.getAttribute('href'); }),
    linkTexts: Array.prototype.map.call(document.querySelectorAll('td a[href]'),
      function (a) { return a.textContent; }),
    groups: Array.prototype.filter.call(document.querySelectorAll('[data-bibs]'), onScreen)
      .map(function (e) { return +e.getAttribute('data-bibs').split(' ')[0]; })
      .sort(function (a, b) { return a - b; }),
    shortGaps: document.querySelectorAll('td.short').length,
    message: none && onScreen(none) ? none.textContent : null,
    box: !!document.getElementById('search') && onScreen(document.getElementById('search')),
    wide: document.documentElement.scrollWidth - window.innerWidth,
    pwned: typeof window.pwned,
  };
})()`;

function ranNothing(page, state) {
  return page.dialogs.length === 0 && page.errors.length === 0 && state.pwned === 'undefined';
}

async function checkFolder(browser, site, screen, searched = true) {
  const pages = fs.readdirSync(site).sort();
  const index = await browser.open(path.join(site, 'index.html'), screen);
  const top = await index.eval(State);
  const at = ' on ' + screen.name;
  check('index.html' + at + ': loads with the day\'s title',
    top.h1 === title && top.title === title + ' – Programme', JSON.stringify([top.h1, top.title]));
  const linked = Array.from(new Set(top.links)).sort();
  check('index.html' + at + ': links every other page of the folder',
    same(linked, pages.filter((p) => p !== 'index.html')), JSON.stringify({ linked, pages }));
  check('index.html' + at + ': each class by its name, as text',
    same(top.linkTexts.slice().sort(), classes.map((c) => c[0]).sort()),
    JSON.stringify(top.linkTexts));
  check('index.html' + at + ': no wider than the screen', top.wide <= 0, top.wide + ' px');
  check('index.html' + at + ': nothing ran', ranNothing(index, top),
    JSON.stringify({ dialogs: index.dialogs, errors: index.errors }));
  for (const href of linked) {
    const page = await browser.open(path.join(site, href), screen);
    const state = await page.eval(State);
    const name = href + at;
    check(name + ': loads, links back to the index',
      state.h1 !== null && state.links.includes('index.html'), JSON.stringify(state.links));
    check(name + ': no wider than the screen', state.wide <= 0, state.wide + ' px');
    if (href === 'cavaliers.html')
      check(name + ': the short gap flagged', state.shortGaps === 1, state.shortGaps);
    for (const s of searched ? searches[href] || [] : []) {
      await page.type('#search', s.typed);
      const got = await page.eval(State);
      check(name + ': "' + s.typed + '" keeps ' + JSON.stringify(s.keeps),
        got.box && same(got.groups, s.keeps), JSON.stringify(got.groups));
      check(name + ': "' + s.typed + '" ' + (s.keeps.length ? 'says nothing' : 'says so'),
        (got.message !== null) === (s.keeps.length === 0), got.message);
    }
    if (href === 'changements.html') {
      const text = await page.eval('document.body.textContent');
      check(name + ': the withdrawn rider, by name, as text',
        text.includes(shown(classes[0][3][1][1])), text.slice(0, 300));
    }
    const end = await page.eval(State);
    check(name + ': nothing ran', ranNothing(page, end),
      JSON.stringify({ dialogs: page.dialogs, errors: page.errors, pwned: end.pwned }));
  }
}

// A CSV field between double quotes, its quotes doubled.
const field = (v) => '"' + String(v).replace(/"/g, '""') + '"';

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'concours-day-html-'));
  try {
    const entries = ['Épreuve;Dossard cavalier;Cavalier;Dossard cheval;Cheval'];
    const plan = ['Épreuve;Piste;Début;Intervalle;Pauses'];
    for (const [name, arena, start, starts] of classes) {
      plan.push([name, arena, start, '1:00', ''].map(field).join(';'));
      for (const s of starts) entries.push([name, ...s].map(field).join(';'));
    }
    fs.writeFileSync(path.join(dir, 'engages.csv'), entries.join('\r\n') + '\r\n');
    fs.writeFileSync(path.join(dir, 'epreuves.csv'), plan.join('\r\n') + '\r\n');
    // Jean d'Ormesson ends Club 2 at 10:52 on Piste 1 and opens the next class at 11:00 on
    // Piste 2: the one short gap of the day. The title is the day file's.
    const day = path.join(dir, 'journee.json');
    execFileSync(cli, ['day', 'import', path.join(dir, 'engages.csv'), '--classes',
      path.join(dir, 'epreuves.csv'), '--rider-gap', '20', '--horse-gap', '0', '--title', title,
      '--date', '2025-05-18', '-o', day]);
    const site = path.join(dir, 'site');
    execFileSync(cli, ['day', 'html', day, '-o', site]);
    // Once posted, a rider withdrawn: the folder gains its page of changes.
    execFileSync(cli, ['day', 'publish', day, '--now', '09:00']);
    execFileSync(cli, ['day', 'withdraw', day, '--class', 'Club 2', '--rider', '2', '--horse',
      '102']);
    const posted = path.join(dir, 'site-posted');
    execFileSync(cli, ['day', 'html', day, '-o', posted]);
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
        await checkFolder(browser, site, screen);
      check('the posted folder has its page of changes',
        fs.existsSync(path.join(posted, 'changements.html')));
      await checkFolder(browser, posted, { name: 'a phone, once posted', width: 360,
        height: 740, mobile: true }, false);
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
