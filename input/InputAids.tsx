// The input aids under the worksheet's lines: the words field, and the toggle
// that opens drawing and photo input (loaded on first use).
import type { FunctionComponent } from 'preact';
import { useEffect, useMemo, useState } from 'preact/hooks';
import type { EngineText } from '../engine/text';
import { useTexts } from '../app/ui/texts';
import { inkTexts } from '../app/ui/tables/ink';
import { inputCore } from './input-core';
import type { InkPanelProps } from './InkPanel';
import { WordsField } from './WordsField';
import './input.css';

export interface InputAidsProps {
  module: unknown;
  engine: EngineText | null;
  typeset: (text: string, block?: boolean) => string | null;
  onAdd: (text: string) => void;
}

let panel: FunctionComponent<InkPanelProps> | null = null;

export function InputAids({ module, engine, typeset, onAdd }: InputAidsProps) {
  const core = useMemo(() => {
    try {
      return inputCore(module);
    } catch {
      return null;
    }
  }, [module]);
  const t = useTexts(inkTexts);
  const [open, setOpen] = useState(false);
  const [Panel, setPanel] = useState(() => panel);
  useEffect(() => {
    if (!open || Panel) return;
    let live = true;
    void import('./InkPanel').then((m) => {
      panel = m.InkPanel;
      if (live) setPanel(() => m.InkPanel);
    });
    return () => {
      live = false;
    };
  }, [open, Panel]);
  if (!core) return null;
  return (
    <div class="input-aids">
      <WordsField core={core} typeset={typeset} onAdd={onAdd} />
      <button
        type="button"
        class="bar-button ink-toggle"
        aria-expanded={open}
        aria-controls="ink-panel"
        onClick={() => setOpen(!open)}
      >
        {open ? t.close : t.open}
      </button>
      {open && Panel && <Panel core={core} engine={engine} onAdd={onAdd} />}
    </div>
  );
}
