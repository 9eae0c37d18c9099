// The page's own words, in English and in Hungarian. The programs' dialogues
// are theirs and never pass through here; the manual pages stay in English.
'use strict';

window.konzolTexts = {
  en: {
    title: 'konzol: nine small console dialogues',
    intro:
      'Nine small console programs, each a dialogue in unaccented Hungarian. Pick a ' +
      'program, then type as at a console: Enter hands over the line; the arrows, Home, End, ' +
      'Backspace and Delete edit it; Up and Down bring back the lines typed before; Ctrl-D at ' +
      'the start of a line ends the input, and Ctrl-C stops the program. Esc, then Tab, ' +
      'leaves the terminal.',
    help: 'How to use it',
    updateReady: 'A new version of the page is ready.',
    updateTake: 'Load it',
    language: 'Language',
    smaller: 'Smaller text',
    larger: 'Larger text',
    programs: 'Programs',
    unknown: (name) => `There is no program named “${name}”. Pick one from the list.`,
    terminal: 'Terminal',
    input: 'Terminal input',
    linesBefore: (n) => `${n} ${n === 1 ? 'line' : 'lines'} before these, on the terminal:`,
    again: 'Run again',
    manual: 'Manual page',
    manualLanguage: 'The manual pages are in English.',
    copy: 'Copy transcript',
    copied: 'Copied',
    keysShown: 'On-screen keys',
    keys: 'Keys that a touch keyboard lacks',
    keyNames: {
      ctrlC: 'Ctrl-C: stop the program',
      ctrlD: 'Ctrl-D: end the input, or hand ' + 'over the line',
      tab: 'Tab',
      left: 'Left',
      right: 'Right',
      up: 'Earlier line',
      down: 'Later line',
    },
    loading: 'loading',
    waiting: 'waiting for what you type',
    running: 'running',
    ended: (code) => `ended with exit status ${code}`,
    notLoaded: 'could not be loaded',
    endedNote: (code) => `[ended with exit status ${code}; Enter runs it again]`,
    cannotRun: (name) => [
      `The program ${name} could not be loaded.`,
      'The page may be offline and not kept for offline use yet, its files ' +
        'may be blocked or incomplete, or it may have been opened from a file ' +
        'of an older build. Reload it, or open it from a web server.',
    ],
    manualMissing: (name) =>
      `The manual page of ${name} could not be loaded: the page may be ` +
      'offline and not kept for offline use yet, or its files incomplete.',
    descriptions: {},
  },
  hu: {
    title: 'konzol: kilenc kis konzolos párbeszéd',
    intro:
      'Kilenc kis konzolprogram, mindegyik egy ékezet nélküli magyar párbeszéd. ' +
      'Válasszon egy programot, és írjon úgy, mint egy konzolon: az Enter átadja a sort; a ' +
      'nyilak, a Home, az End, a Backspace és a Delete szerkesztik; a fel és a le nyíl ' +
      'visszahozza a korábban beírt sorokat; a Ctrl-D a sor elején lezárja a bemenetet, a ' +
      'Ctrl-C pedig leállítja a programot. Az Esc, majd a Tab kilép a terminálból.',
    help: 'Használat',
    updateReady: 'Elkészült az oldal új változata.',
    updateTake: 'Betöltés',
    language: 'Nyelv',
    smaller: 'Kisebb betű',
    larger: 'Nagyobb betű',
    programs: 'Programok',
    unknown: (name) => `Nincs „${name}” nevű program. Válasszon egyet a listából.`,
    terminal: 'Terminál',
    input: 'A terminál bemenete',
    linesBefore: (n) => `Ezek előtt még ${n} sor van a terminálon:`,
    again: 'Újraindítás',
    manual: 'Kézikönyv',
    manualLanguage: 'A kézikönyvoldalak angol nyelvűek.',
    copy: 'Átirat másolása',
    copied: 'Kimásolva',
    keysShown: 'Képernyő-billentyűk',
    keys: 'Az érintőbillentyűzetről hiányzó billentyűk',
    keyNames: {
      ctrlC: 'Ctrl-C: a program leállítása',
      ctrlD: 'Ctrl-D: a bemenet lezárása, ' + 'vagy a sor átadása',
      tab: 'Tab',
      left: 'Balra',
      right: 'Jobbra',
      up: 'Korábbi sor',
      down: 'Későbbi sor',
    },
    loading: 'betöltés',
    waiting: 'várja, amit beír',
    running: 'fut',
    ended: (code) => `véget ért, kilépési kód: ${code}`,
    notLoaded: 'nem tölthető be',
    endedNote: (code) => `[véget ért, kilépési kód: ${code}; az Enter újraindítja]`,
    cannotRun: (name) => [
      `A(z) ${name} program nem tölthető be.`,
      'Lehet, hogy az oldal offline, és még nincs elmentve offline ' +
        'használatra, a fájljai le vannak tiltva vagy hiányosak, vagy egy ' +
        'régebbi kiadás fájljából nyitották meg. Töltse újra, vagy nyissa ' +
        'meg egy webszerverről.',
    ],
    manualMissing: (name) =>
      `A(z) ${name} kézikönyvoldala nem tölthető be: lehet, hogy az ` +
      'oldal offline, és még nincs elmentve offline használatra, vagy a fájljai hiányosak.',
    descriptions: {
      evenread: 'egy páros egész szám bekérése',
      tripleread: 'egy hárommal osztható szám bekérése',
      posdivread: 'egy pozitív osztó, majd egy vele osztható szám bekérése',
      divread: 'bármilyen osztó bekérése, majd egy vele osztható szám bekérése',
      backlist: 'egy tömb beolvasása és kiírása az utolsó elemétől az elsőig',
      bargain: 'megmondja, megéri-e egy kedvezmény',
      yearday: 'megmondja, hányadik napja az évnek egy dátum',
      charhits: 'megszámolja, egy lista hány szavában van meg egy adott karakter',
      wordlines: 'egy sor feldarabolása minden szóköz után, soronként egy darab',
    },
  },
};
