// What the core hands the interface for a worksheet line, and the core's number texts: the
// record shapes shared by the engine wrappers and everything that shows results.

export type NumberFormat = 'exact' | 'decimal';
export type AngleUnit = 'rad' | 'deg';

/** A line result as the engine writes it (one object of `Worksheet.results()`). */
export interface LineResultJson {
  id?: string;
  status:
    'empty' | 'value' | 'symbolic' | 'solved' | 'pending' | 'function' | 'relation' | 'curve' | 'equation' | 'error';
  message?: string;
  pos?: number;
  undefinedNames?: string[];
  text?: string;
  exact?: string;
  numeric?: boolean;
  name?: string;
  params?: string[];
  formula?: string;
  op?: string;
  constant?: boolean;
  holds?: boolean;
  unknowns?: string[];
  graphable?: boolean;
  curve?: 'polar' | 'surface' | 'parametric' | 'field' | string;
  special?: string;
  periodic?: boolean;
  /** Number of vertices of a polygon value, when the engine reports it. */
  vertices?: number;
}

/** The core's number texts (the engine's display forms). */
export interface CoreText {
  /** "3sqrt(2)/4", "-pi/2", "5/7"; null, undefined or "" when there is none. */
  exactForm(x: number): string | null | undefined;
  /** Decimal literals that are simple fractions replaced by the fraction. */
  fractionsInText(text: string): string;
  /** x to `digits` significant digits, "1.5e+20" style outside the plain range. */
  numberText(x: number, digits?: number): string;
}
