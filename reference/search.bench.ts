// Search over the whole library runs on every keystroke, so it must stay far under a frame
// (16 ms). The baseline is a bare substring scan of the English names in the same run.
import { bench, describe } from 'vitest';
import { formulaTexts } from '../app/ui/tables/formulas';
import { FORMULAS } from './formula-library';
import { sections } from './formula-logic';

const QUERIES = ['c', 'co', 'con', 'cone', '속력', 'physics', 'area', 'Hé', 'zzz', ''];
const STATE = { favorites: ['cone', 'ohm', 'z'], recent: ['wave', 'mean', 'slope', 'heron', 'area', 'sines'] };

describe('formula search, one keystroke over the whole library', () => {
  bench('sections for a query (both names, formula text, subject label, diacritics folded)', () => {
    for (const q of QUERIES) sections(STATE, q, 'all', formulaTexts.en.subjects, 'en');
  });
  bench('baseline: substring scan of the English names', () => {
    for (const q of QUERIES) FORMULAS.filter((f) => f.name.en.toLowerCase().includes(q));
  });
});
