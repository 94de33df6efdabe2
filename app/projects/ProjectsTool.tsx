// The project browser: the current project's name, status and actions, then the stored
// projects as cards with their own menus.
import { useContext, useEffect, useRef, useState } from 'preact/hooks';
import { useTexts } from '../ui/texts';
import { settingsTexts } from '../ui/tables/settings';
import type { ToolProps } from '../ui/tool';
import { MAX_NAME, projectCounts, type Project } from './record';
import { ProjectsContext, type ProjectsApi } from './use-projects';
import './projects.css';

/** Above this many stored projects the list gets a search field. */
export const SEARCH_FROM = 4;

/** Projects whose names contain `query`, regardless of case. */
export function matchProjects(projects: readonly Project[], query: string): Project[] {
  const q = query.trim().toLocaleLowerCase();
  return q === '' ? [...projects] : projects.filter((p) => p.name.toLocaleLowerCase().includes(q));
}

// Takes ToolProps like every tool; the language comes from the shell's context.
export function ProjectsTool(_props: ToolProps) {
  const api = useContext(ProjectsContext);
  if (!api) return null;
  return <Browser api={api} />;
}

type Leaving = { kind: 'open'; record: Project } | { kind: 'new' };

function Browser({ api }: { api: ProjectsApi }) {
  const t = useTexts(settingsTexts);
  const [projects, setProjects] = useState<Project[] | null>(null);
  const [query, setQuery] = useState('');
  const [leaving, setLeaving] = useState<Leaving | null>(null);
  const [dragging, setDragging] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    let live = true;
    void api.list().then((list) => live && setProjects(list));
    return () => {
      live = false;
    };
  }, [api.listVersion]);

  const statusText = { saved: t.statusSaved, saving: t.statusSaving, unsaved: t.statusUnsaved, failed: t.statusFailed }[
    api.status
  ];

  // Unsaved work without a project is asked about before it is replaced.
  const leave = (what: Leaving) => {
    if (what.kind === 'open' && what.record.id === api.currentId) {
      void api.open(what.record);
      return;
    }
    if (api.unsavedWork()) {
      setLeaving(what);
      return;
    }
    void (what.kind === 'open' ? api.open(what.record) : api.startNew());
  };
  const go = (saveFirst: boolean) => {
    const what = leaving;
    setLeaving(null);
    if (what) void (what.kind === 'open' ? api.open(what.record, saveFirst) : api.startNew(saveFirst));
  };

  const onFiles = (files: FileList | null | undefined) => {
    const file = files?.[0];
    if (file) void api.importFile(file);
  };

  const shown = projects ? matchProjects(projects, query) : [];
  return (
    <section
      class={`projects-tool${dragging ? ' dragging' : ''}`}
      onDragOver={(e) => {
        if (!e.dataTransfer?.types.includes('Files')) return;
        e.preventDefault();
        setDragging(true);
      }}
      onDragLeave={() => setDragging(false)}
      onDrop={(e) => {
        if (!e.dataTransfer?.files.length) return;
        e.preventDefault();
        setDragging(false);
        onFiles(e.dataTransfer.files);
      }}
    >
      <div class="projects-current card">
        <label class="projects-name">
          <span>{t.projectName}</span>
          <input
            type="text"
            value={api.name}
            maxLength={MAX_NAME}
            placeholder={t.untitled}
            onInput={(e) => api.setName(e.currentTarget.value)}
          />
        </label>
        <p class={`projects-status${api.status === 'failed' ? ' error' : ' muted'}`} role="status">
          {statusText}
        </p>
        <div class="projects-actions">
          <button type="button" class="button primary" title={t.saveTip} onClick={() => void api.save()}>
            {t.saveProject}
          </button>
          <button type="button" class="button" onClick={() => void api.save(true)}>
            {t.saveCopy}
          </button>
          <button type="button" class="button" onClick={() => void api.exportCurrent()}>
            {t.exportProject}
          </button>
          <button type="button" class="button" onClick={() => fileInput.current?.click()}>
            {t.importProject}
          </button>
          <button type="button" class="button" onClick={() => leave({ kind: 'new' })}>
            {t.newProject}
          </button>
          <input
            ref={fileInput}
            type="file"
            accept=".vellumo,.json,application/json"
            hidden
            data-testid="project-file"
            onChange={(e) => {
              onFiles(e.currentTarget.files);
              e.currentTarget.value = '';
            }}
          />
        </div>
        {leaving && (
          <div class="projects-leave" role="alert">
            <p>{t.unsavedLeave}</p>
            <div class="projects-actions">
              <button type="button" class="button primary" onClick={() => go(true)}>
                {t.saveFirst}
              </button>
              <button type="button" class="button" onClick={() => go(false)}>
                {t.discard}
              </button>
              <button type="button" class="button" onClick={() => setLeaving(null)}>
                {t.cancel}
              </button>
            </div>
          </div>
        )}
      </div>
      <div class="projects-list">
        <h2>{t.projectsTitle}</h2>
        {projects && projects.length >= SEARCH_FROM && (
          <input
            type="search"
            class="projects-search"
            aria-label={t.search}
            placeholder={t.search}
            value={query}
            onInput={(e) => setQuery(e.currentTarget.value)}
          />
        )}
        <p class="muted projects-note">{t.projectsNote}</p>
        {projects && projects.length === 0 && <p class="projects-empty">{t.noProjects}</p>}
        {projects && projects.length > 0 && shown.length === 0 && <p class="projects-empty">{t.noMatch}</p>}
        <ul class="projects-cards">
          {shown.map((p) => (
            <Card key={p.id} project={p} api={api} onOpen={() => leave({ kind: 'open', record: p })} />
          ))}
        </ul>
      </div>
    </section>
  );
}

function focusOnce(el: HTMLInputElement | null) {
  if (el && document.activeElement !== el) {
    el.focus();
    el.select();
  }
}

function Card({ project, api, onOpen }: { project: Project; api: ProjectsApi; onOpen: () => void }) {
  const t = useTexts(settingsTexts);
  const current = project.id === api.currentId;
  const name = (current ? api.name.trim() : project.name) || t.untitled;
  const counts = projectCounts(project);
  const [menu, setMenu] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [renaming, setRenaming] = useState<string | null>(null);
  const menuBox = useRef<HTMLDivElement>(null);

  // The menu closes on a press anywhere outside it.
  useEffect(() => {
    if (!menu) return;
    const onDown = (e: PointerEvent) => {
      if (!menuBox.current?.contains(e.target as Node)) {
        setMenu(false);
        setConfirming(false);
      }
    };
    document.addEventListener('pointerdown', onDown, true);
    return () => document.removeEventListener('pointerdown', onDown, true);
  }, [menu]);

  // Enter, Escape and leaving the field each end the rename once; the blur that follows Enter or Escape is ignored.
  const renameOpen = useRef(false);
  const endRename = (text: string | null) => {
    if (!renameOpen.current) return;
    renameOpen.current = false;
    setRenaming(null);
    if (text !== null) void api.renameStored(project, text);
  };

  return (
    <li class={`project-card${current ? ' current' : ''}`}>
      <button type="button" class="project-open" aria-label={t.openCard(name)} onClick={onOpen}>
        {project.thumb ? (
          <img src={project.thumb} alt="" />
        ) : (
          <span class="project-nopreview muted">{t.noPicture}</span>
        )}
      </button>
      <div class="project-info">
        {renaming !== null ? (
          <input
            class="project-rename"
            type="text"
            value={renaming}
            maxLength={MAX_NAME}
            aria-label={t.rename}
            ref={focusOnce}
            onInput={(e) => setRenaming(e.currentTarget.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') endRename(e.currentTarget.value);
              else if (e.key === 'Escape') endRename(null);
            }}
            onBlur={(e) => endRename(e.currentTarget.value)}
          />
        ) : (
          <span class="project-name">{name}</span>
        )}
        <span class="project-contents muted">{t.contents(counts.lines, counts.shapes, counts.images)}</span>
        <span class="project-when muted">{current ? t.current : t.edited(project.updated)}</span>
      </div>
      <div class="project-menu" ref={menuBox}>
        <button
          type="button"
          class="button icon"
          aria-label={t.more(name)}
          title={t.more(name)}
          aria-haspopup="menu"
          aria-expanded={menu}
          onClick={() => {
            setMenu(!menu);
            setConfirming(false);
          }}
        >
          <svg viewBox="0 0 20 20" width="18" height="18" aria-hidden="true" fill="currentColor">
            <circle cx="4.5" cy="10" r="1.6" />
            <circle cx="10" cy="10" r="1.6" />
            <circle cx="15.5" cy="10" r="1.6" />
          </svg>
        </button>
        {menu && (
          <div class="project-menu-items" role="menu">
            {(
              [
                [
                  t.rename,
                  () => {
                    renameOpen.current = true;
                    setRenaming(name === t.untitled ? '' : name);
                  },
                ],
                [t.duplicate, () => void api.duplicate(project)],
                [t.exportOne, () => void api.exportRecord(project)],
              ] as const
            ).map(([label, run]) => (
              // Each plain item closes the menu before it acts.
              <button
                key={label}
                type="button"
                role="menuitem"
                onClick={() => {
                  setMenu(false);
                  run();
                }}
              >
                {label}
              </button>
            ))}
            <button
              type="button"
              role="menuitem"
              class={confirming ? 'danger' : undefined}
              onClick={() => {
                if (!confirming) {
                  setConfirming(true);
                  return;
                }
                setMenu(false);
                setConfirming(false);
                void api.remove(project);
              }}
            >
              {confirming ? t.confirm : t.delete}
            </button>
          </div>
        )}
      </div>
    </li>
  );
}
