// The pictures under the graph as rows of the side panel: a thumbnail, the name,
// typed numbers for the centre, angle and size, an opacity slider, and buttons
// to change or delete the image.
import { useEffect, useRef, useState } from 'preact/hooks';
import { parseAngle, parseCentre, parseSize, showAngle, showCentre, showNumber } from '../graph/picture-number';
import { normalAngle, pickImage, replaceImage, roundSignificant, type Picture } from '../graph/pictures';
import { mainTexts } from './ui/tables/main';
import { useTexts } from './ui/texts';

interface Props {
  pictures: readonly Picture[];
  setPictures: (update: (pictures: readonly Picture[]) => readonly Picture[]) => void;
  picSel: string | null;
  onPicSel: (id: string | null) => void;
  /** Angles are shown and typed in degrees. */
  degrees: boolean;
}

interface FieldProps {
  label: string;
  shown: string;
  /** Applies a typed text; false when the text is not valid. */
  apply: (text: string) => boolean;
}

/** A number field that keeps what is typed until it loses the focus. */
function NumberField({ label, shown, apply }: FieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const [invalid, setInvalid] = useState(false);
  const commit = () => {
    if (draft === null || draft === shown) {
      setDraft(null);
      return;
    }
    if (apply(draft)) {
      setDraft(null);
      setInvalid(false);
    } else setInvalid(true);
  };
  return (
    <label>
      <span>{label}</span>
      <input
        type="text"
        inputMode="decimal"
        spellcheck={false}
        autoComplete="off"
        value={draft ?? shown}
        aria-invalid={invalid}
        onInput={(e) => {
          setDraft((e.currentTarget as HTMLInputElement).value);
          setInvalid(false);
        }}
        onBlur={commit}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            (e.currentTarget as HTMLInputElement).blur();
          } else if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            setDraft(null);
            setInvalid(false);
          }
        }}
      />
    </label>
  );
}

function Row({
  p,
  selected,
  onSelect,
  update,
  remove,
  degrees,
}: {
  p: Picture;
  selected: boolean;
  onSelect: () => void;
  update: (change: (p: Picture) => Picture) => void;
  remove: () => void;
  degrees: boolean;
}) {
  const t = useTexts(mainTexts);
  const row = useRef<HTMLLIElement>(null);
  useEffect(() => {
    if (selected) row.current?.scrollIntoView?.({ block: 'nearest' });
  }, [selected]);
  const name = p.name || t.pictureUntitled;
  const opacityPct = Math.round(p.opacity * 100);
  return (
    <li
      ref={row}
      class="picture-row"
      aria-current={selected}
      aria-label={name}
      onPointerDown={onSelect}
      onFocusCapture={onSelect}
    >
      <img class="picture-thumb" src={p.src} alt="" />
      <span class="picture-name" title={name}>
        {name}
      </span>
      <button
        type="button"
        class="link-button"
        onClick={() => {
          void pickImage().then((image) => {
            if (image) update((q) => replaceImage(q, image));
          });
        }}
      >
        {t.pictureChange}
      </button>
      <div class="picture-fields">
        <NumberField
          label={t.pictureCenter}
          shown={showCentre(p.cx, p.cy)}
          apply={(text) => {
            const c = parseCentre(text);
            if (!c) return false;
            update((q) => ({ ...q, cx: c.x, cy: c.y }));
            return true;
          }}
        />
        <NumberField
          label={t.pictureAngle}
          shown={showAngle(p.angle, degrees)}
          apply={(text) => {
            const a = parseAngle(text, degrees);
            if (a === null) return false;
            update((q) => ({ ...q, angle: normalAngle(a) }));
            return true;
          }}
        />
        <NumberField
          label={t.pictureWidth}
          shown={showNumber(p.w)}
          apply={(text) => {
            const w = parseSize(text);
            if (w === null) return false;
            update((q) => ({ ...q, w }));
            return true;
          }}
        />
        <NumberField
          label={t.pictureHeight}
          shown={showNumber(p.h)}
          apply={(text) => {
            const h = parseSize(text);
            if (h === null) return false;
            update((q) => ({ ...q, h }));
            return true;
          }}
        />
        <label>
          <span>
            {t.pictureOpacity} <output>{String(roundSignificant(p.opacity, 4))}</output>
          </span>
          <input
            type="range"
            min={0}
            max={100}
            step={1}
            value={opacityPct}
            aria-valuetext={`${opacityPct}%`}
            onInput={(e) => {
              const v = Number((e.currentTarget as HTMLInputElement).value);
              if (Number.isFinite(v)) update((q) => ({ ...q, opacity: Math.min(1, Math.max(0, v / 100)) }));
            }}
          />
        </label>
      </div>
      <button type="button" class="button picture-delete" onClick={remove}>
        {t.pictureDelete}
      </button>
    </li>
  );
}

export function PictureRows({ pictures, setPictures, picSel, onPicSel, degrees }: Props) {
  const t = useTexts(mainTexts);
  if (pictures.length === 0) return null;
  return (
    <ul class="picture-rows" aria-label={t.picture}>
      {pictures.map((p) => (
        <Row
          key={p.id}
          p={p}
          selected={p.id === picSel}
          onSelect={() => {
            if (picSel !== p.id) onPicSel(p.id);
          }}
          update={(change) => setPictures((list) => list.map((q) => (q.id === p.id ? change(q) : q)))}
          remove={() => {
            setPictures((list) => list.filter((q) => q.id !== p.id));
            if (picSel === p.id) onPicSel(null);
          }}
          degrees={degrees}
        />
      ))}
    </ul>
  );
}
