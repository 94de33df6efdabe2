import { describe, expect, it } from 'vitest';
import { rowKeyAction, shortcutAction, undoKeysApply, type KeyInfo } from './row-keys';

const key = (k: string, mods: Partial<KeyInfo> = {}): KeyInfo => ({
  key: k,
  altKey: false,
  shiftKey: false,
  ctrlKey: false,
  metaKey: false,
  ...mods,
});
const field = (value: string, start = value.length, end = start) => ({
  value,
  selectionStart: start,
  selectionEnd: end,
});

describe('keys in a row', () => {
  it.each([
    ['Enter', key('Enter'), field('1+1'), 'enter'],
    ['Shift+Enter is left to the field', key('Enter', { shiftKey: true }), field('1+1'), null],
    ['Ctrl+Enter is left alone', key('Enter', { ctrlKey: true }), field('1'), null],
    ['Backspace in an empty line', key('Backspace'), field(''), 'backspace'],
    ['Backspace with text deletes a character', key('Backspace'), field('x'), null],
    ['Alt+ArrowUp moves the line', key('ArrowUp', { altKey: true }), field('x'), 'moveUp'],
    ['Alt+ArrowDown moves the line', key('ArrowDown', { altKey: true }), field('x'), 'moveDown'],
    ['ArrowUp leaves the field', key('ArrowUp'), field('x', 0), 'focusUp'],
    ['ArrowDown leaves the field', key('ArrowDown'), field('x', 1), 'focusDown'],
    ['ArrowDown with a selection stays', key('ArrowDown'), field('xyz', 0, 2), null],
    ['Shift+ArrowUp selects', key('ArrowUp', { shiftKey: true }), field('x'), null],
    ['a letter is typed', key('a'), field(''), null],
    ['Alt+Shift+ArrowUp does nothing here', key('ArrowUp', { altKey: true, shiftKey: true }), field('x'), null],
  ])('%s', (_name, k, f, action) => {
    expect(rowKeyAction(k, f)).toBe(action);
  });
});

describe('window shortcuts', () => {
  it.each([
    ['Ctrl+Z', key('z', { ctrlKey: true }), 'undo'],
    ['Cmd+Z', key('z', { metaKey: true }), 'undo'],
    ['Ctrl+Shift+Z', key('Z', { ctrlKey: true, shiftKey: true }), 'redo'],
    ['Cmd+Shift+Z', key('Z', { metaKey: true, shiftKey: true }), 'redo'],
    ['Ctrl+Y', key('y', { ctrlKey: true }), 'redo'],
    ['Cmd+Y does nothing', key('y', { metaKey: true }), null],
    ['Ctrl+Alt+Z does nothing', key('z', { ctrlKey: true, altKey: true }), null],
    ['plain z is typing', key('z'), null],
    // A Korean layout reports the Hangul letter; the key's place still says Z or Y.
    ['Ctrl+Z under a Korean layout', key('ㅋ', { ctrlKey: true, code: 'KeyZ' }), 'undo'],
    ['Ctrl+Y under a Korean layout', key('ㅛ', { ctrlKey: true, code: 'KeyY' }), 'redo'],
    ['Cmd+Y under a Korean layout does nothing', key('ㅛ', { metaKey: true, code: 'KeyY' }), null],
    ['a Latin letter wins over its place (Dvorak)', key('z', { ctrlKey: true, code: 'Semicolon' }), 'undo'],
  ])('%s', (_name, k, action) => {
    expect(shortcutAction(k)).toBe(action);
  });

  it.each([
    ['a line field', { tagName: 'INPUT', dataset: { lineField: '' } }, true],
    ['a line math field', { tagName: 'MATH-FIELD', dataset: { lineField: '' } }, true],
    ['a guide math field', { tagName: 'MATH-FIELD', dataset: { guideField: '' } }, false],
    ['the guide field stand-in', { tagName: 'INPUT', type: 'text', dataset: { guideField: '' } }, false],
    ['a plain text box', { tagName: 'INPUT', type: 'text', dataset: {} }, false],
    ['a number box (slider bound)', { tagName: 'INPUT', type: 'number', dataset: {} }, false],
    ['a slider', { tagName: 'INPUT', type: 'range', dataset: {} }, true],
    ['a checkbox', { tagName: 'INPUT', type: 'checkbox', dataset: {} }, true],
    ['an editable region', { tagName: 'DIV', dataset: {}, isContentEditable: true }, false],
    ['a text area (note)', { tagName: 'TEXTAREA', dataset: {} }, false],
    ['a button', { tagName: 'BUTTON', dataset: {} }, true],
    ['nothing focused', null, true],
  ])('undo keys in %s: %s', (_name, target, applies) => {
    expect(undoKeysApply(target)).toBe(applies);
  });
});
