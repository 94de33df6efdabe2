// The slider under a plain number definition: a range control that rewrites the
// line, play and pause (back and forth once per display frame), and the
// settings panel for the bounds, the step and the speed.
import { useEffect, useRef, useState } from 'preact/hooks';
import { checkSlider, MAX_SPEED, type SliderSettings } from './ui/lines';
import { boundText, playFrame, settingNumber, sliderRange, type PlayState, type SliderLine } from './slider';
import type { MainTexts } from './ui/tables/main';

export interface SliderRowProps {
  id: string;
  slider: SliderLine;
  settings: SliderSettings | undefined;
  t: MainTexts;
  onValue: (id: string, name: string, value: number) => void;
  onSettings: (id: string, settings: SliderSettings | undefined) => void;
}

type Field = 'min' | 'max' | 'step' | 'speed';

function SettingField(props: {
  label: string;
  value: number | undefined;
  /** The value in force when the setting is absent. */
  shown: number;
  min?: number;
  max?: number;
  step?: number;
  onCommit: (value: number) => void;
}) {
  const [text, setText] = useState(props.value === undefined ? '' : String(props.value));
  const [invalid, setInvalid] = useState(false);
  // A value changed elsewhere (reset, undo) shows up unless the field is being typed in.
  const typing = useRef(false);
  useEffect(() => {
    if (!typing.current) setText(props.value === undefined ? '' : String(props.value));
  }, [props.value]);
  const commit = () => {
    typing.current = false;
    if (text.trim() === '') return;
    const n = settingNumber(text);
    // A value the stored settings would drop is refused here, so the field never shows a speed that is not in force.
    if (n === undefined || (props.min !== undefined && n < props.min) || (props.max !== undefined && n > props.max)) {
      setInvalid(true);
      return;
    }
    props.onCommit(n);
  };
  return (
    <label class="slider-setting">
      <span>{props.label}</span>
      <input
        type="number"
        inputMode="decimal"
        value={text}
        placeholder={String(props.shown)}
        min={props.min}
        max={props.max}
        step={props.step ?? 'any'}
        aria-invalid={invalid ? 'true' : undefined}
        onInput={(event) => {
          typing.current = true;
          setInvalid(false);
          setText((event.currentTarget as HTMLInputElement).value);
        }}
        onBlur={commit}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            (event.currentTarget as HTMLInputElement).blur();
          }
        }}
      />
    </label>
  );
}

export function SliderRow({ id, slider, settings, t, onValue, onSettings }: SliderRowProps) {
  const range = sliderRange(slider.value, settings);
  const [playing, setPlaying] = useState(false);
  const [open, setOpen] = useState(false);

  // The frame loop reads the latest range and callback without restarting.
  const live = useRef({ range, slider, onValue });
  live.current = { range, slider, onValue };
  // Stops the running loop at once: the effect's clean-up only comes after the next paint,
  // and a frame in between would move the value after the user paused.
  const stopLoop = useRef<() => void>(() => {});
  const play = (on: boolean) => {
    if (!on) stopLoop.current();
    setPlaying(on);
  };

  useEffect(() => {
    if (!playing) return;
    let frame = 0;
    let stopped = false;
    stopLoop.current = () => {
      stopped = true;
      cancelAnimationFrame(frame);
    };
    let last: number | null = null;
    let state: PlayState = { position: live.current.slider.value, direction: 1 };
    let shown = live.current.slider.value;
    const tick = (now: number) => {
      if (stopped) return;
      const { range: r, slider: s, onValue: set } = live.current;
      // A value set from elsewhere (typing, undo) is where playing goes on from.
      if (s.value !== shown) state = { ...state, position: s.value };
      const next = playFrame(state, r, last === null ? 0 : now - last);
      last = now;
      state = next;
      if (next.value !== shown) {
        shown = next.value;
        set(id, s.name, next.value);
      }
      frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => stopLoop.current();
  }, [playing, id]);

  const commit = (field: Field, value: number) => {
    onSettings(id, checkSlider({ ...settings, [field]: value }));
  };

  return (
    <div class="slider-row">
      <div class="slider-main">
        <button
          type="button"
          class="icon-button slider-play"
          aria-label={playing ? t.pause(slider.name) : t.play(slider.name)}
          title={playing ? t.pause(slider.name) : t.play(slider.name)}
          aria-pressed={playing}
          onClick={() => play(!playing)}
        >
          <span aria-hidden="true">{playing ? '❚❚' : '▶'}</span>
        </button>
        <span class="slider-bound muted">{boundText(range.min)}</span>
        <input
          type="range"
          class="slider-range"
          min={range.min}
          max={range.max}
          step={range.step}
          value={Math.min(range.max, Math.max(range.min, slider.value))}
          aria-label={t.slider(slider.name)}
          onInput={(event) => {
            play(false);
            const x = Number((event.currentTarget as HTMLInputElement).value);
            if (Number.isFinite(x)) onValue(id, slider.name, x);
          }}
        />
        <span class="slider-bound muted">{boundText(range.max)}</span>
        <button
          type="button"
          class="icon-button slider-gear"
          aria-label={t.sliderSettings(slider.name)}
          title={t.sliderSettings(slider.name)}
          aria-expanded={open}
          onClick={() => setOpen((o) => !o)}
        >
          <span aria-hidden="true">⚙</span>
        </button>
      </div>
      {open && (
        <div class="slider-settings" role="group" aria-label={t.sliderSettings(slider.name)}>
          <SettingField
            label={t.sliderMin}
            value={settings?.min}
            shown={range.min}
            onCommit={(v) => commit('min', v)}
          />
          <SettingField
            label={t.sliderMax}
            value={settings?.max}
            shown={range.max}
            onCommit={(v) => commit('max', v)}
          />
          <SettingField
            label={t.sliderStep}
            value={settings?.step}
            shown={range.step}
            min={0}
            onCommit={(v) => commit('step', v)}
          />
          <SettingField
            label={t.sliderSpeed}
            value={settings?.speed}
            shown={range.speed}
            min={0}
            max={MAX_SPEED}
            step={0.25}
            onCommit={(v) => commit('speed', v)}
          />
          <button
            type="button"
            class="link-button"
            onClick={() => {
              onSettings(id, undefined);
              setOpen(false);
            }}
          >
            {t.sliderReset}
          </button>
        </div>
      )}
    </div>
  );
}
