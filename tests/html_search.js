// Runs the inline script of a page written by the start list's HTML writers on a small stand-in
// for the browser's document, types each query into its search box and prints what stays shown:
//   node html_search.js PAGE.html QUERY...
// prints "box shown|hidden", then for each query "QUERY: items I,J,... breaks shown|hidden", and
// " | MESSAGE" when the page says that nothing matches.
'use strict';
const fs = require('fs');
const [page, ...queries] = process.argv.slice(2);
const html = fs.readFileSync(page, 'utf8');

const unescape = (s) => s.replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
  .replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&');

// Every element carrying data-bibs, with the texts of the elements of class "name" inside it.
const items = [];
const itemTag = /<(tr|tbody)([^>]*) data-bibs="([^"]*)"[^>]*>([\s\S]*?)<\/\1>/g;
for (let m; (m = itemTag.exec(html)) !== null;) {
  const names = [];
  const nameTag = /<(td|span|th) class="([^"]*)"[^>]*>([\s\S]*?)<\/\1>/g;
  for (let n; (n = nameTag.exec(m[4])) !== null;)
    if (n[2].split(' ').includes('name')) names.push({ textContent: unescape(n[3]) });
  const bibs = m[3];
  items.push({
    hidden: false,
    getAttribute: (name) => (name === 'data-bibs' ? bibs : null),
    querySelectorAll: (selector) => {
      if (selector !== '.name') throw new Error('unexpected selector ' + selector);
      return names;
    },
  });
}
const breaks = (html.match(/<tr class="break">/g) || []).map(() => ({ hidden: false }));
const listeners = {};
const box = {
  value: '',
  parentNode: { hidden: /<p class="search" hidden>/.test(html) },
  addEventListener: (type, f) => { listeners[type] = f; },
};
const noMatch = { hidden: true, textContent: '' };
const document = {
  getElementById: (id) => {
    if (id === 'search' && html.includes('id="search"')) return box;
    if (id === 'nomatch' && html.includes('id="nomatch"')) return noMatch;
    return null;
  },
  querySelectorAll: (selector) => {
    if (selector === '[data-bibs]') return items;
    if (selector === 'tr.break') return breaks;
    throw new Error('unexpected selector ' + selector);
  },
};

const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)];
if (scripts.length !== 1) throw new Error(scripts.length + ' scripts');
new Function('document', scripts[0][1])(document);
console.log('box ' + (box.parentNode.hidden ? 'hidden' : 'shown'));
for (const query of queries) {
  box.value = query;
  if (listeners.input) listeners.input();
  const shown = items.map((item, i) => (item.hidden ? -1 : i)).filter((i) => i >= 0);
  const breaksShown = breaks.every((b) => !b.hidden);
  console.log(query + ': items ' + shown.join(',') + ' breaks ' + (breaksShown ? 'shown' : 'hidden') +
    (noMatch.hidden ? '' : ' | ' + noMatch.textContent));
}
