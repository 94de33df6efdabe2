// The settings dialog, the project browser and project files.
import type { Lang, MessageTable } from '../messages';

/** A timestamp (ms since the epoch) or a date. */
type When = number | Date;

export interface SettingsTexts {
  settings: string;
  close: string;
  language: string;
  theme: string;
  keypadOn: string;
  settingsNote: string;
  untitled: string;
  confirm: string;
  openFailed: string;
  projects: string;
  projectsTitle: string;
  projectsNote: string;
  projectName: string;
  newProject: string;
  saveProject: string;
  saveCopy: string;
  exportProject: string;
  importProject: string;
  statusSaved: string;
  statusSaving: string;
  statusUnsaved: string;
  statusFailed: string;
  savedAs: (name: string) => string;
  copied: (name: string) => string;
  openedProject: (name: string) => string;
  newStarted: string;
  current: string;
  search: string;
  noProjects: string;
  noMatch: string;
  open2: string;
  rename: string;
  duplicate: string;
  exportOne: string;
  delete: string;
  more: (name: string) => string;
  edited: (when: When) => string;
  contents: (lines: number, shapes: number, images: number) => string;
  unsavedLeave: string;
  saveFirst: string;
  discard: string;
  cancel: string;
  noPicture: string;
  /** The top bar's project button: "Projects: {name}". */
  projectTip: (name: string) => string;
  saveTip: string;
  openCard: (name: string) => string;
  fileFailed: (reason: string) => string;
  /** Each language by its own name, the same in both tables. */
  languageNames: { en: string; ko: string };
}

/** Medium date and short time in the table's language. */
export function dateTimeText(when: When, lang: Lang): string {
  const date = typeof when === 'number' ? new Date(when) : when;
  // A damaged time stamp must not stop the list from drawing.
  if (!(date instanceof Date) || Number.isNaN(date.getTime())) return '—';
  return new Intl.DateTimeFormat(lang, { dateStyle: 'medium', timeStyle: 'short' }).format(date);
}

function enContents(lines: number, shapes: number, images: number): string {
  const parts: string[] = [];
  if (lines > 0) parts.push(lines === 1 ? '1 line' : `${lines} lines`);
  if (shapes > 0) parts.push(shapes === 1 ? '1 shape' : `${shapes} shapes`);
  if (images > 0) parts.push(images === 1 ? '1 image' : `${images} images`);
  return parts.length ? parts.join(', ') : 'Empty';
}

function koContents(lines: number, shapes: number, images: number): string {
  const parts: string[] = [];
  if (lines > 0) parts.push(`${lines}줄`);
  if (shapes > 0) parts.push(`도형 ${shapes}개`);
  if (images > 0) parts.push(`이미지 ${images}개`);
  return parts.length ? parts.join(', ') : '비어 있음';
}

export const settingsTexts: MessageTable<SettingsTexts> = {
  en: {
    settings: 'Settings',
    close: 'Close',
    language: 'Language',
    theme: 'Theme',
    keypadOn: 'Show the keypad under the expression list',
    settingsNote: 'Settings are kept in this browser.',
    untitled: 'Untitled',
    confirm: 'Delete for good?',
    openFailed: 'That file isn’t a graph saved from this calculator.',
    projects: 'Projects',
    projectsTitle: 'Your projects',
    projectsNote:
      'A project keeps the graph, its images, the geometry board and the study sheet together. Saved projects save themselves as you work.',
    projectName: 'Project name',
    newProject: 'New project',
    saveProject: 'Save',
    saveCopy: 'Save a copy',
    exportProject: 'Export file',
    importProject: 'Open a file…',
    statusSaved: 'All changes saved',
    statusSaving: 'Saving…',
    statusUnsaved: 'Not saved yet',
    statusFailed: 'Could not save in this browser. Export a file to keep it.',
    savedAs: (name) => `Saved “${name}”`,
    copied: (name) => `Saved a copy, “${name}”`,
    openedProject: (name) => `Opened “${name}”`,
    newStarted: 'Started a new project',
    current: 'Open now',
    search: 'Search projects',
    noProjects: 'No saved projects yet. Name this one and press Save.',
    noMatch: 'No project matches that.',
    open2: 'Open',
    rename: 'Rename',
    duplicate: 'Duplicate',
    exportOne: 'Export',
    delete: 'Delete',
    more: (name) => `More for ${name}`,
    edited: (when) => `Edited ${dateTimeText(when, 'en')}`,
    contents: enContents,
    unsavedLeave: 'This project isn’t saved. Save it before opening another?',
    saveFirst: 'Save and open',
    discard: 'Open without saving',
    cancel: 'Cancel',
    noPicture: 'No preview yet',
    projectTip: (name) => `Projects: ${name}`,
    saveTip: 'Save (⌘S)',
    openCard: (name) => `Open: ${name}`,
    fileFailed: (reason) => `The project file could not be saved: ${reason}`,
    languageNames: { en: 'English', ko: '한국어' },
  },
  ko: {
    settings: '설정',
    close: '닫기',
    language: '언어',
    theme: '테마',
    keypadOn: '수식 목록 아래에 키패드 표시',
    settingsNote: '설정은 이 브라우저에 저장됩니다.',
    untitled: '제목 없음',
    confirm: '완전히 삭제할까요?',
    openFailed: '이 계산기에서 저장한 그래프 파일이 아닙니다.',
    projects: '프로젝트',
    projectsTitle: '내 프로젝트',
    projectsNote:
      '프로젝트에는 그래프와 이미지, 기하 보드, 학습지가 함께 담깁니다. 저장한 프로젝트는 작업하는 동안 저절로 저장됩니다.',
    projectName: '프로젝트 이름',
    newProject: '새 프로젝트',
    saveProject: '저장',
    saveCopy: '사본 저장',
    exportProject: '파일로 내보내기',
    importProject: '파일 열기…',
    statusSaved: '모든 변경 사항 저장됨',
    statusSaving: '저장 중…',
    statusUnsaved: '아직 저장 안 됨',
    statusFailed: '이 브라우저에 저장하지 못했습니다. 파일로 내보내 보관하세요.',
    savedAs: (name) => `“${name}”(으)로 저장했습니다`,
    copied: (name) => `사본 “${name}”을(를) 저장했습니다`,
    openedProject: (name) => `“${name}”을(를) 열었습니다`,
    newStarted: '새 프로젝트를 시작했습니다',
    current: '열려 있음',
    search: '프로젝트 검색',
    noProjects: '저장한 프로젝트가 아직 없습니다. 이 프로젝트에 이름을 붙이고 저장을 누르세요.',
    noMatch: '일치하는 프로젝트가 없습니다.',
    open2: '열기',
    rename: '이름 바꾸기',
    duplicate: '복제',
    exportOne: '내보내기',
    delete: '삭제',
    more: (name) => `${name}의 메뉴 더 보기`,
    edited: (when) => `${dateTimeText(when, 'ko')} 수정`,
    contents: koContents,
    unsavedLeave: '이 프로젝트는 저장되지 않았습니다. 다른 프로젝트를 열기 전에 저장할까요?',
    saveFirst: '저장하고 열기',
    discard: '저장하지 않고 열기',
    cancel: '취소',
    noPicture: '미리 보기 없음',
    projectTip: (name) => `프로젝트: ${name}`,
    saveTip: '저장 (⌘S)',
    openCard: (name) => `열기: ${name}`,
    fileFailed: (reason) => `프로젝트 파일을 저장하지 못했습니다: ${reason}`,
    languageNames: { en: 'English', ko: '한국어' },
  },
};
