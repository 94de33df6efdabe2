// The tutorial tab: seven short lessons, one open at a time, with examples that go into the
// worksheet, buttons that open the other tools and done marks kept on the device.
import { useEffect, useRef, useState } from 'preact/hooks';
import { MathText } from '../app/ui/MathText';
import { messages, type Lang } from '../app/ui/messages';
import { toolsTexts } from '../app/ui/tables/tools';
import { tutorialTexts } from '../app/ui/tables/tutorial';
import { toolNames } from '../app/ui/tool';
import { LESSONS, type LessonTool } from './lessons';
import { firstOpen, readDone, rememberedLesson, rememberLesson, saveDone, toggleDone } from './tutorial-state';
import './reference.css';

export interface TutorialPanelProps {
  lang: Lang;
  /** Adds the lines to the worksheet, announced with the lesson's title. */
  onTry: (lines: readonly string[], title: string) => void;
  /** Switches to another tool; without it the button says the tool is not there yet. */
  onOpenTool?: (tool: LessonTool) => void;
}

function reducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

export function TutorialPanel({ lang, onTry, onOpenTool }: TutorialPanelProps) {
  const t = messages(tutorialTexts, lang);
  const lessons = LESSONS[lang];
  const [done, setDone] = useState<string[]>(() => readDone());
  const [open, setOpenState] = useState<string | null>(() => {
    // A remembered "no lesson open" stays closed.
    const kept = rememberedLesson();
    return kept ? kept.open : firstOpen(lessons, done);
  });
  const [missing, setMissing] = useState<string | null>(null);
  const [scrollTo, setScrollTo] = useState<string | null>(null);
  const root = useRef<HTMLDivElement>(null);

  const setOpen = (id: string | null) => {
    rememberLesson(id);
    setOpenState(id);
  };
  // The first decision is remembered too, so a reopened panel keeps it.
  useEffect(() => {
    if (!rememberedLesson()) rememberLesson(open);
  }, []);

  // The lesson opened after a done mark comes to the top, a frame later when it is drawn.
  useEffect(() => {
    if (!scrollTo) return undefined;
    const frame = requestAnimationFrame(() => {
      root.current
        ?.querySelector(`#lesson-head-${scrollTo}`)
        ?.scrollIntoView?.({ block: 'start', behavior: reducedMotion() ? 'auto' : 'smooth' });
      setScrollTo(null);
    });
    return () => cancelAnimationFrame(frame);
  }, [scrollTo]);

  const toggle = (id: string) => {
    const next = toggleDone(lessons, done, id);
    setDone(next.done);
    saveDone(next.done);
    if (next.open !== undefined) {
      setOpen(next.open);
      if (next.open) setScrollTo(next.open);
    }
  };
  const reset = () => {
    setDone([]);
    saveDone([]);
    setOpen(lessons[0]?.id ?? null);
  };
  const openTool = (tool: LessonTool) => {
    if (onOpenTool) onOpenTool(tool);
    else setMissing(messages(toolsTexts, lang).notYet(toolNames(lang)[tool]));
  };
  const count = lessons.filter((l) => done.includes(l.id)).length;

  return (
    <div ref={root} class="tutorial">
      <p class="muted tutorial-intro">{t.intro}</p>
      <p class="tutorial-progress">
        <span>{t.progress(count, lessons.length)}</span>
        {count > 0 && (
          <button type="button" class="link-button" onClick={reset}>
            {t.reset}
          </button>
        )}
      </p>
      {missing && (
        <p class="muted" role="status">
          {missing}
        </p>
      )}
      <ol class="lessons">
        {lessons.map((lesson, index) => {
          const isDone = done.includes(lesson.id);
          const isOpen = open === lesson.id;
          return (
            <li key={lesson.id} class={isDone ? 'lesson done' : 'lesson'}>
              <button
                type="button"
                id={`lesson-head-${lesson.id}`}
                class="lesson-head"
                aria-expanded={isOpen}
                aria-controls={`lesson-${lesson.id}`}
                onClick={() => setOpen(isOpen ? null : lesson.id)}
              >
                <span class="lesson-mark" aria-hidden={isDone ? 'true' : undefined}>
                  {isDone ? '✓' : index + 1}
                </span>
                <span class="lesson-title">{lesson.title}</span>
                {isDone && <span class="visually-hidden">{t.done}</span>}
              </button>
              {isOpen && (
                <div id={`lesson-${lesson.id}`} class="lesson-body">
                  {lesson.steps.map((step, i) => (
                    <div key={i} class="lesson-step">
                      <p>{step.text}</p>
                      {step.lines && (
                        <div class="lesson-example">
                          <ul>
                            {step.lines.map((line) => (
                              <li key={line}>
                                <MathText text={line} />
                              </li>
                            ))}
                          </ul>
                          <button type="button" class="bar-button" onClick={() => onTry(step.lines!, lesson.title)}>
                            {t.tryIt}
                          </button>
                        </div>
                      )}
                      {step.tool && (
                        <button type="button" class="bar-button" onClick={() => openTool(step.tool!)}>
                          {t.open[step.tool]}
                        </button>
                      )}
                    </div>
                  ))}
                  <button
                    type="button"
                    class="bar-button lesson-done"
                    aria-pressed={isDone}
                    onClick={() => toggle(lesson.id)}
                  >
                    {isDone ? t.done : t.markDone}
                  </button>
                </div>
              )}
            </li>
          );
        })}
      </ol>
    </div>
  );
}
