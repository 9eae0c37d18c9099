// The one way in for what is typed on the page's terminal, whatever the
// keyboard: a hardware one, a touch keyboard, an IME, dictation, a paste or a
// drop. listen(term, box, typed, copy) hands each key and each piece of text
// to typed once, as the terminal's data: text as it is, Enter as CR.
'use strict';

(function () {
  function listen(term, box, typed, copy) {
    // What is typed reaches the line one way each. Keys that edit or control
    // (Enter, Backspace, the arrows, Ctrl with a key) come as the terminal
    // reads them. Text, however it is made (a key, a touch keyboard's inserted
    // text, an IME's or dictation's commit, autocorrect, a paste, a drop), is
    // read here from the terminal's text field, which is then emptied. The
    // terminal is kept from reading text itself: it would take an Android
    // keyboard's key (keyCode 229) from the field's change as well as the page
    // from its input, and so type it twice, and it takes an IME's text a task
    // after the commit, behind an Enter that follows it.
    const field = term.textarea;
    const typesText = (e) =>
      e.isComposing ||
      e.keyCode === 229 ||
      ['Process', 'Unidentified', 'Dead'].includes(e.key) ||
      ([...(e.key ?? '')].length === 1 &&
        ((!e.ctrlKey && !e.altKey && !e.metaKey) || e.getModifierState('AltGraph')));

    // Keys the page keeps from the terminal besides: Tab after Esc leaves it
    // (no keyboard trap); Ctrl-C with text selected copies it, and Ctrl-Shift-C
    // always copies, as terminals do.
    let escaped = false;
    term.attachCustomKeyEventHandler((e) => {
      if (e.type === 'keypress') return false;
      if (e.type !== 'keydown' || ['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)) return true;
      if (typesText(e)) return false; // the browser puts it in the field
      const wasEscaped = escaped;
      escaped = e.key === 'Escape';
      if (e.key === 'Tab' && wasEscaped) return false;
      if (e.ctrlKey && !e.altKey && e.code === 'KeyC' && (e.shiftKey || term.hasSelection())) {
        if (term.hasSelection()) copy(term.getSelection());
        e.preventDefault();
        return false;
      }
      // Kept from editing the field too, so that the field's input is text alone.
      if (['Enter', 'Backspace', 'Delete'].includes(e.key)) e.preventDefault();
      return true;
    });
    field.addEventListener('blur', () => (escaped = false));

    // Lines as one Enter each, as the terminal's own paste has them.
    const asKeys = (text) => text.replace(/\r?\n/g, '\r');
    // Taken before the terminal's own listeners on the field, which never see them.
    const before = (type, take) =>
      box.addEventListener(
        type,
        (e) => {
          e.stopPropagation();
          take(e);
        },
        true,
      );
    before('compositionstart', () => {});
    before('compositionupdate', () => {});
    // Composed text is taken once, as it is committed.
    before('compositionend', (e) => {
      field.value = '';
      if (e.data) typed(asKeys(e.data));
    });
    before('input', (e) => {
      if (e.isComposing || e.inputType.includes('Composition')) return;
      let text = '';
      if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') text = '\r';
      else if (e.inputType.startsWith('insert'))
        text = e.data ?? e.dataTransfer?.getData('text/plain') ?? '';
      field.value = '';
      if (text) typed(asKeys(text));
    });
    before('paste', (e) => {
      e.preventDefault();
      const text = e.clipboardData?.getData('text/plain');
      if (text) typed(asKeys(text));
    });
    term.onData(typed);
  }

  window.konzolKeyboard = { listen };
})();
