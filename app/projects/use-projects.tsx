// The shell's side of projects: the project name, the save status, autosave, saving, loading
// a project, export and import, and share links. Loading replaces the graph tool and the
// geometry and study tools: they are closed first, so nothing they flush on closing can
// overwrite what the loaded project writes, and then opened anew on the loaded records.
import { createContext } from 'preact';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { figureFromStored, loadFigure, storedFigure, type FigureSettings } from '../../graph/figure-settings';
import { hasHost } from '../ui/host-bridge';
import { hasContent, newLineId, stripLine, type Line, type LineRecord } from '../ui/lines';
import { isRecord, readJson, readText, storeKeys, writeJson, writeText } from '../ui/local-store';
import { messages, type Lang } from '../ui/messages';
import type { NoticeData } from '../ui/Notice';
import { saveFile } from '../ui/save-file';
import type { StateKeeper, StoredState } from '../state';
import type { CalcSettings, Tool } from '../ui/tool';
import { figureTexts } from '../ui/tables/figure';
import { mainTexts } from '../ui/tables/main';
import { settingsTexts } from '../ui/tables/settings';
import { loadPictures, savePictures, type Picture } from '../../graph/pictures';
import { constructionPreview, graphPreview } from './previews';
import {
  cutName,
  FILE_MIME,
  MAX_FILE_TEXT,
  fallbackName,
  guidesForLines,
  projectFigure,
  projectFileName,
  projectFromFile,
  projectToFile,
  uniqueName,
  withGuideLines,
  type Project,
  type ProjectContent,
  type ProjectTool,
} from './record';
import { ProjectSession, readCurrentId, type SaveStatus } from './session';
import { decodeShare, encodeShare, shareCodeOf, shareLink, sharePayload, type SharePayload } from './share';
import { IndexedProjectStore, migrateOldDocuments, type ProjectStore } from './store';
import './projects.css';

/** What the project browser works with. */
export interface ProjectsApi {
  lang: Lang;
  name: string;
  setName: (name: string) => void;
  status: SaveStatus;
  currentId: string | null;
  listVersion: number;
  store: ProjectStore;
  /** Lists the stored projects (migrating the older documents on the first listing); a failure lists none. */
  list: () => Promise<Project[]>;
  save: (copy?: boolean) => Promise<Project | null>;
  /** Whether opening another project should first ask about unsaved work. */
  unsavedWork: () => boolean;
  open: (record: Project, saveFirst?: boolean) => Promise<void>;
  startNew: (saveFirst?: boolean) => Promise<void>;
  exportCurrent: () => Promise<void>;
  exportRecord: (record: Project) => Promise<void>;
  importFile: (file: File) => Promise<void>;
  renameStored: (record: Project, name: string) => Promise<void>;
  duplicate: (record: Project) => Promise<void>;
  remove: (record: Project) => Promise<void>;
  notify: (notice: NoticeData) => void;
}

export const ProjectsContext = createContext<ProjectsApi | null>(null);

interface Options {
  lang: Lang;
  keeper: StateKeeper;
  stored: StoredState;
  settings: CalcSettings;
  setSettings: (settings: CalcSettings) => void;
  tool: Tool;
  chooseTool: (tool: Tool) => void;
  notify: (notice: NoticeData) => void;
  /** The math module, once loaded: it draws the construction's preview. */
  module?: unknown;
  /** Tests hand in their own store. */
  store?: ProjectStore;
}

/** A replacement of the work that waits until the old tools have closed. */
interface PendingLoad {
  lines: LineRecord[];
  /** The whole project; absent for a share link, which brings lines (and settings) only. */
  project?: Omit<ProjectContent, 'thumb'>;
  id?: string | null;
  settings?: Partial<CalcSettings>;
  name?: string;
  done?: () => void;
}

const DEFAULT_SETTINGS: CalcSettings = { angle: 'rad', complex: false };

function settingsFrom(value: unknown, base: CalcSettings): CalcSettings {
  const out = { ...base };
  if (!isRecord(value)) return out;
  if (value.angle === 'rad' || value.angle === 'deg') out.angle = value.angle;
  if (typeof value.complex === 'boolean') out.complex = value.complex;
  return out;
}

function withIds(lines: readonly LineRecord[]): Line[] {
  const out = lines.map((l) => ({ ...l, id: newLineId() }));
  return out.length > 0 ? out : [{ id: newLineId(), source: '' }];
}

function removeKey(key: string): void {
  try {
    globalThis.localStorage?.removeItem(key);
  } catch {
    // A refused store: the tool keeps what it had.
  }
}

const sameLines = (a: readonly Line[], b: readonly Line[]) => a.length === b.length && a.every((l, i) => l === b[i]);

export function useProjects(o: Options) {
  const store = useMemo(() => o.store ?? new IndexedProjectStore(), []);
  const [name, setNameState] = useState(() => readText(storeKeys.docName) ?? '');
  const [, setTick] = useState(0);
  const live = useRef(o);
  live.current = o;
  const nameRef = useRef(name);
  nameRef.current = name;
  const pictures = useRef<readonly Picture[]>(loadPictures());
  const figure = useRef<FigureSettings>(loadFigure());
  const lastTool = useRef<ProjectTool>(o.tool === 'projects' ? 'graph' : o.tool);
  if (o.tool !== 'projects') lastTool.current = o.tool;

  const snapshot = useCallback((): Omit<ProjectContent, 'thumb'> => {
    const geo = readJson(storeKeys.geometry);
    const sheet = readJson(storeKeys.worksheet);
    const kept = live.current.keeper.current().lines.filter(hasContent);
    const content: Omit<ProjectContent, 'thumb'> = {
      name: nameRef.current,
      lines: kept.map(stripLine),
      geo: isRecord(geo) ? geo : null,
      pictures: pictures.current.map((p) => ({ ...p })),
      figure: withGuideLines(
        projectFigure(storedFigure(figure.current)),
        kept.map((l) => l.id),
      ),
      settings: { ...live.current.settings },
      tool: lastTool.current,
    };
    if (isRecord(sheet)) content.sheet = sheet;
    return content;
  }, []);

  const session = useMemo(
    () =>
      new ProjectSession(
        {
          store,
          snapshot,
          preview: async (existing) => {
            // The open tool's own picture first, then the stored one, then whatever can be drawn.
            const construction = () => constructionPreview(live.current.module);
            const first =
              live.current.tool === 'geo'
                ? await construction()
                : live.current.tool === 'graph'
                  ? graphPreview()
                  : undefined;
            return first ?? existing ?? graphPreview() ?? (await construction());
          },
          renamed: (renamed) => {
            nameRef.current = renamed;
            setNameState(renamed);
            writeText(storeKeys.docName, renamed);
          },
          changed: () => setTick((n) => n + 1),
        },
        readCurrentId(),
      ),
    [],
  );

  const setName = useCallback((next: string) => {
    const cut = cutName(next);
    nameRef.current = cut;
    setNameState(cut);
    writeText(storeKeys.docName, cut);
    session.edited();
  }, []);

  // The work the graph tool reports: pictures and the kept figure options.
  const onWork = useCallback((change: { pictures?: readonly Picture[]; figure?: FigureSettings }) => {
    let edited = false;
    if (change.pictures) {
      pictures.current = change.pictures;
      edited = true;
    }
    if (change.figure) {
      const before = JSON.stringify(projectFigure(storedFigure(figure.current)));
      figure.current = change.figure;
      edited ||= JSON.stringify(projectFigure(storedFigure(change.figure))) !== before;
    }
    if (edited) session.edited();
  }, []);

  // Lines and history reach the keeper together; only a change of the lines is an edit.
  const keep = useCallback((part: Pick<StoredState, 'lines' | 'history'>) => {
    const before = live.current.keeper.current().lines;
    live.current.keeper.update(part);
    if (!sameLines(before, part.lines)) session.edited();
  }, []);

  const firstSettings = useRef(true);
  useEffect(() => {
    if (firstSettings.current) firstSettings.current = false;
    else session.edited();
  }, [o.settings]);

  useEffect(() => {
    const onEdit = () => session.edited();
    window.addEventListener('vellumo:edit', onEdit);
    return () => window.removeEventListener('vellumo:edit', onEdit);
  }, []);

  // Replacing the work: the old tools close in one drawing, the records are written after it, then the tools open anew.
  const [pending, setPending] = useState<PendingLoad | null>(null);
  const [epoch, setEpoch] = useState(0);
  const [graphStored, setGraphStored] = useState<StoredState>(o.stored);
  useLayoutEffect(() => {
    if (!pending) return;
    const { keeper } = live.current;
    const lines = withIds(pending.lines);
    let settings = live.current.settings;
    const project = pending.project;
    if (project) {
      if (isRecord(project.geo)) writeJson(storeKeys.geometry, project.geo);
      else removeKey(storeKeys.geometry);
      savePictures(project.pictures as unknown as Picture[]);
      pictures.current = loadPictures();
      // The figure style is kept: only the stored options come from the project.
      const loaded = {
        ...figureFromStored(
          guidesForLines(
            project.figure,
            lines.map((l) => l.id),
          ),
        ),
        style: figure.current.style,
      };
      writeJson(storeKeys.graph, storedFigure(loaded));
      figure.current = loaded;
      if (project.sheet) writeJson(storeKeys.worksheet, project.sheet);
      else removeKey(storeKeys.worksheet);
      if (project.settings) settings = settingsFrom(project.settings, DEFAULT_SETTINGS);
    }
    if (pending.settings) settings = settingsFrom(pending.settings, settings);
    keeper.update({ lines, settings });
    setGraphStored({ ...keeper.current(), lines, settings });
    if (settings !== live.current.settings) live.current.setSettings(settings);
    if (pending.name !== undefined) {
      nameRef.current = pending.name;
      setNameState(pending.name);
      writeText(storeKeys.docName, pending.name);
    }
    if (project) {
      session.loaded(pending.id ?? null);
      live.current.chooseTool(project.tool ?? 'graph');
    } else {
      session.hold(800);
    }
    setEpoch((n) => n + 1);
    setPending(null);
    pending.done?.();
  }, [pending]);

  const load = useCallback(
    (project: Omit<ProjectContent, 'thumb'>, id: string | null) =>
      new Promise<void>((resolve) => {
        session.cancelAutosave();
        session.hold(800);
        setPending({ lines: project.lines, project, id, name: project.name, done: resolve });
      }),
    [],
  );

  const texts = () => messages(settingsTexts, live.current.lang);
  const notify = (notice: NoticeData) => live.current.notify(notice);

  const list = useCallback(async () => {
    try {
      await migrateOldDocuments(store);
    } catch {
      // The older documents stay for the next try.
    }
    try {
      return await store.list();
    } catch {
      return [];
    }
  }, []);

  const save = useCallback(async (copy = false) => {
    session.cancelAutosave();
    const record = await session.save(copy);
    // A save asked for by hand says how it went, also from a tool where the status line is not shown.
    notify({
      text: record ? (copy ? texts().copied(record.name) : texts().savedAs(record.name)) : texts().statusFailed,
    });
    return record;
  }, []);

  const unsavedWork = useCallback(
    () => !session.currentId && (live.current.keeper.current().lines.some(hasContent) || pictures.current.length > 0),
    [],
  );

  // Work of the current project that is not saved yet is saved before another is opened.
  const saveBeforeLeaving = async (saveFirst: boolean) => {
    if (saveFirst || (session.currentId && session.status !== 'saved')) {
      session.cancelAutosave();
      await session.save();
    }
  };

  const open = useCallback(async (record: Project, saveFirst = false) => {
    if (record.id !== session.currentId) await saveBeforeLeaving(saveFirst);
    let full: Project = record;
    try {
      full = (await store.get(record.id)) ?? record;
    } catch {
      // The listed record is enough to open.
    }
    await load(full, full.id);
    notify({ text: texts().openedProject(full.name) });
  }, []);

  const startNew = useCallback(async (saveFirst = false) => {
    await saveBeforeLeaving(saveFirst);
    await load({ name: '', lines: [], geo: null, pictures: [], figure: {}, tool: 'graph' }, null);
    notify({ text: texts().newStarted });
  }, []);

  const writeFile = async (content: ProjectContent) => {
    const fileName = projectFileName(content.name);
    const outcome = await saveFile(fileName, FILE_MIME, new TextEncoder().encode(projectToFile(content)));
    const f = messages(figureTexts, live.current.lang);
    if (outcome.outcome === 'saved') notify({ text: f.exportSaved(fileName) });
    else if (outcome.outcome === 'failed') notify({ text: texts().fileFailed(outcome.error) });
  };

  const exportCurrent = useCallback(async () => {
    const snap = snapshot();
    const thumb = graphPreview() ?? (await constructionPreview(live.current.module));
    await writeFile(thumb ? { ...snap, thumb } : snap);
  }, []);

  const exportRecord = useCallback(async (record: Project) => {
    const { id: _id, created: _c, updated: _u, ...content } = record;
    await writeFile(content);
  }, []);

  const importFile = useCallback(async (file: File) => {
    let text: string | null = null;
    try {
      if (file.size <= MAX_FILE_TEXT) text = await file.text();
    } catch {
      text = null;
    }
    const project = text === null ? null : projectFromFile(text, fallbackName(file.name));
    if (!project) {
      notify({ text: texts().openFailed });
      return;
    }
    await saveBeforeLeaving(false);
    let names: string[] = [];
    try {
      names = (await store.list()).map((p) => p.name);
    } catch {
      // A list that cannot be read counts as none.
    }
    const now = Date.now();
    const record: Project = {
      ...project,
      name: uniqueName(project.name, names),
      id: newLineId(),
      created: now,
      updated: now,
    };
    let id: string | null = record.id;
    try {
      await store.put(record);
    } catch {
      id = null;
    }
    await load(record, id);
    notify({ text: texts().openedProject(record.name) });
  }, []);

  const renameStored = useCallback(async (record: Project, next: string) => {
    const trimmed = cutName(next.trim());
    if (trimmed === '' || trimmed === record.name) return;
    if (record.id === session.currentId) {
      setName(trimmed);
      return;
    }
    try {
      await store.put({ ...record, name: trimmed });
    } catch {
      notify({ text: texts().statusFailed });
    }
    session.listChanged();
  }, []);

  const duplicate = useCallback(async (record: Project) => {
    let full = record;
    try {
      full = (await store.get(record.id)) ?? record;
    } catch {
      // The listed record is the same project.
    }
    let names: string[] = [];
    try {
      names = (await store.list()).map((p) => p.name);
    } catch {
      names = [];
    }
    const now = Date.now();
    const copy: Project = { ...full, id: newLineId(), name: uniqueName(full.name, names), created: now, updated: now };
    try {
      await store.put(copy);
      notify({ text: texts().copied(copy.name) });
    } catch {
      notify({ text: texts().statusFailed });
    }
    session.listChanged();
  }, []);

  const remove = useCallback(async (record: Project) => {
    try {
      await store.delete(record.id);
    } catch {
      notify({ text: texts().statusFailed });
      return;
    }
    if (record.id === session.currentId) session.forget();
    session.listChanged();
  }, []);

  // Share links: opening one replaces the lines; the lines it replaced can be brought back.
  const openShared = useCallback((payload: SharePayload) => {
    const kept = live.current.keeper.current().lines.filter(hasContent).map(stripLine);
    const t = messages(mainTexts, live.current.lang);
    const restore = () => setPending({ lines: kept });
    setPending({
      lines: payload.items,
      settings: payload.settings,
      name: payload.name,
      done: () =>
        notify(
          kept.length > 0
            ? { text: t.sharedOpened, action: { label: t.restore, run: restore } }
            : { text: t.sharedOpened },
        ),
    });
  }, []);

  const readLink = useCallback(() => {
    const code = shareCodeOf(location.hash);
    if (!code) return;
    try {
      history.replaceState(history.state, '', `${location.pathname}${location.search}`);
    } catch {
      // The fragment stays in the address; the link still opens.
    }
    const payload = decodeShare(code);
    if (payload) openShared(payload);
  }, []);

  useLayoutEffect(() => {
    readLink();
    window.addEventListener('hashchange', readLink);
    return () => window.removeEventListener('hashchange', readLink);
  }, []);

  const share = useCallback(async () => {
    const t = messages(mainTexts, live.current.lang);
    if (hasHost()) {
      notify({
        text: t.shareNeedsWeb,
        action: { label: t.shareAsFile, run: () => live.current.chooseTool('projects') },
      });
      return;
    }
    const { keeper, settings } = live.current;
    const payload = sharePayload(keeper.current().lines.filter(hasContent).map(stripLine), settings, nameRef.current);
    const link = shareLink(encodeShare(payload));
    try {
      await navigator.clipboard.writeText(link);
      notify({ text: t.linkCopied });
    } catch {
      notify({ text: t.copyThisLink, link });
    }
  }, []);

  const api: ProjectsApi = {
    lang: o.lang,
    name,
    setName,
    status: session.status,
    currentId: session.currentId,
    listVersion: session.listVersion,
    store,
    list,
    save,
    unsavedWork,
    open,
    startNew,
    exportCurrent,
    exportRecord,
    importFile,
    renameStored,
    duplicate,
    remove,
    notify,
  };
  return { api, keep, onWork, share, epoch, loading: pending !== null, graphStored, figureStyle: figure.current.style };
}
