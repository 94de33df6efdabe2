// The stage in the 3D figure style: the 3D view, loaded with three.js the first
// time it is needed, its PNG export and its "Reset view" button.
import type { ComponentType } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { errorText } from '../app/ui/error-text';
import { saveFile } from '../app/ui/save-file';
import { figureTexts } from '../app/ui/tables/figure';
import { mainTexts } from '../app/ui/tables/main';
import { useLang, useTexts } from '../app/ui/texts';
import { canvasToPng } from './figure-export';
import { DropMenu, exportNotice } from './GraphControls';
import type { CoreWorksheet } from './scene-client';
import type { GraphableLike } from './view-logic';
import type { View3DApi } from './three/View3D';
import './graph3d-stage.css';

type View3DComponent = typeof import('./three/View3D').Graph3D;

/** The PNG file of the 3D view. */
export const PNG_3D_NAME = 'graph-3d.png';

let loading: Promise<View3DComponent> | null = null;
function loadView3D(): Promise<View3DComponent> {
  // One load for the whole page; a failed load is tried again next time.
  loading ??= import('./three/View3D').then(
    (m) => m.Graph3D,
    (error: unknown) => {
      loading = null;
      throw error;
    },
  );
  return loading;
}

/** The Graphables the 3D view draws. */
export function items3d<G extends GraphableLike>(graphables: readonly G[]): G[] {
  return graphables.filter((g) => g.kind === 'surface' || g.kind === 'complex');
}

interface Props {
  module: unknown;
  worksheet: CoreWorksheet | null;
  revision: unknown;
  graphables: readonly GraphableLike[];
  seriesOf: (id: string) => number | undefined;
  onInsert: (text: string) => void;
  onNotice: (text: string) => void;
  onError?: (message: string) => void;
}

export function Graph3DStage(props: Props) {
  const lang = useLang();
  const t = useTexts(mainTexts);
  const f = useTexts(figureTexts);
  const [View, setView] = useState<{ c: ComponentType<Parameters<View3DComponent>[0]> } | null>(null);
  const [failed, setFailed] = useState(false);
  const [busy, setBusy] = useState(false);
  const api = useRef<View3DApi | null>(null);
  const onError = useRef(props.onError);
  onError.current = props.onError;

  useEffect(() => {
    let live = true;
    loadView3D().then(
      (c) => live && setView({ c }),
      (error: unknown) => {
        if (!live) return;
        setFailed(true);
        onError.current?.(errorText(error));
      },
    );
    return () => {
      live = false;
    };
  }, []);

  const png = async () => {
    const canvas = api.current?.canvas();
    if (!canvas || busy) return;
    setBusy(true);
    try {
      let text: string | null;
      try {
        const bytes = await canvasToPng(canvas, f.pngFailed);
        text = exportNotice({ name: PNG_3D_NAME, result: await saveFile(PNG_3D_NAME, 'image/png', bytes) }, lang);
      } catch (error) {
        text = exportNotice({ name: PNG_3D_NAME, result: { outcome: 'failed', error: errorText(error) } }, lang);
      }
      if (text) props.onNotice(text);
    } finally {
      setBusy(false);
    }
  };

  const items = items3d(props.graphables);
  return (
    <>
      {View ? (
        <View.c
          module={props.module}
          worksheet={props.worksheet}
          revision={props.revision}
          items={items}
          seriesOf={props.seriesOf}
          t={t}
          onInsert={props.onInsert}
          api={api}
          examplesLabel={f.examples}
        />
      ) : (
        <div class="view3d-pending" role="status">
          <p class="muted">{failed ? t.no3d : t.loading3d}</p>
        </div>
      )}
      <div class="graph-controls-right">
        <div class="graph-controls graph-export">
          <DropMenu<'png'>
            className="export-menu"
            label={t.exportLabel}
            listLabel={f.exportList}
            disabled={busy || !View}
            items={[{ key: 'png', value: 'png', text: f.exportPng }]}
            onChoose={() => void png()}
          />
        </div>
        <div class="graph-zoom" role="group" aria-label={t.zoom}>
          <button type="button" title={t.resetView} aria-label={t.resetView} onClick={() => api.current?.reset()}>
            ⌂
          </button>
        </div>
      </div>
    </>
  );
}
