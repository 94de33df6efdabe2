// The two calculation settings as segmented choices, shared by the lines bar and the Settings dialog.
import type { CalcSettings } from './ui/tool';
import { Segmented } from './ui/Segmented';
import { mainTexts } from './ui/tables/main';
import { useTexts } from './ui/texts';

interface Props {
  settings: CalcSettings;
  onSettings: (settings: CalcSettings) => void;
}

export function AngleUnitChoice({ settings, onSettings }: Props) {
  const t = useTexts(mainTexts);
  return (
    <Segmented
      label={t.angle}
      value={settings.angle}
      options={[
        ['rad', t.rad],
        ['deg', t.deg],
      ]}
      onChange={(angle) => onSettings({ ...settings, angle })}
    />
  );
}

export function NumberSystemChoice({ settings, onSettings }: Props) {
  const t = useTexts(mainTexts);
  return (
    <Segmented
      label={t.numbers}
      value={settings.complex}
      options={[
        [false, t.real],
        [true, t.complex],
      ]}
      onChange={(complex) => onSettings({ ...settings, complex })}
    />
  );
}
