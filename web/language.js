// The page's own words in its language, and its start-up layout (the list of
// programs, the help folded and the keys out on a small screen). This runs
// before the terminal's scripts load, so that the page is first drawn as it
// stays: in its language, and without a shift when the rest comes.
'use strict';

(function () {
  const texts = window.konzolTexts;
  const programs = window.konzolPrograms;
  const $ = (id) => document.getElementById(id);

  // Remembered where the browser lets a page keep settings; a page from a
  // file, or in a private window, may not.
  const stored = {
    get(key) {
      try {
        return localStorage.getItem('konzol.' + key);
      } catch {
        return null;
      }
    },
    set(key, value) {
      try {
        localStorage.setItem('konzol.' + key, value);
      } catch {
        // not kept, then
      }
    },
  };

  // The language: ?lang= first, then the one picked here before, then the browser's.
  const asked = new URLSearchParams(location.search);
  const pick = (lang) => (lang && lang.toLowerCase().startsWith('hu') ? 'hu' : 'en');
  let lang = asked.has('lang')
    ? pick(asked.get('lang'))
    : pick(stored.get('lang') ?? navigator.languages?.[0] ?? navigator.language);
  const followers = [];

  const list = $('program-list');
  for (const p of programs) {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.program = p.name;
    const title = document.createElement('b');
    title.textContent = p.name;
    const what = document.createElement('span');
    b.append(title, what);
    list.appendChild(b);
  }

  function setLanguage(to, remember) {
    lang = to;
    const t = texts[lang];
    document.documentElement.lang = lang;
    document.title = t.title;
    $('language').value = lang;
    for (const e of document.querySelectorAll('[data-text]')) e.textContent = t[e.dataset.text];
    // A button's spoken name begins with what it shows (A−, A+), so that a
    // person who says what they see reaches it.
    for (const e of document.querySelectorAll('[data-label]'))
      e.setAttribute(
        'aria-label',
        e.tagName === 'BUTTON' ? `${e.textContent} ${t[e.dataset.label]}` : t[e.dataset.label],
      );
    for (const b of document.querySelectorAll('#keys button'))
      b.setAttribute('aria-label', t.keyNames[b.dataset.key]);
    for (const b of list.querySelectorAll('button'))
      b.querySelector('span').textContent =
        t.descriptions[b.dataset.program] ??
        programs.find((p) => p.name === b.dataset.program).description;
    if (remember) {
      stored.set('lang', lang);
      const url = new URL(location.href);
      url.searchParams.set('lang', lang);
      history.replaceState(history.state, '', url);
    }
    for (const follow of followers) follow(t);
  }

  function setKeysShown(shown) {
    $('keys').hidden = !shown;
    $('keys-toggle').setAttribute('aria-pressed', String(shown));
  }

  setLanguage(lang, false);
  // A small screen starts with the terminal in view: the help folded, the keys out.
  const small = matchMedia('(pointer: coarse), (max-width: 48rem)').matches;
  if (small) $('help').open = false;
  setKeysShown(small);
  document.documentElement.classList.remove('starting');

  window.konzolPage = {
    stored,
    get lang() {
      return lang;
    },
    get texts() {
      return texts[lang];
    },
    setLanguage,
    setKeysShown,
    // Called with the new words whenever the language changes.
    follow: (f) => followers.push(f),
  };
})();
