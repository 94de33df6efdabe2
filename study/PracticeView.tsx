// Practice: one generated problem at a time, with checking, steps or a worked solution,
// the revealed answer and the score of this visit.
import { useEffect, useRef, useState } from 'preact/hooks';
import { Keypad } from '../app/ui/Keypad';
import { MathField } from '../app/ui/MathField';
import { MathText } from '../app/ui/MathText';
import { useLang, useTexts } from '../app/ui/texts';
import type { CalcSettings } from '../app/ui/tool';
import { learningTexts } from '../app/ui/tables/learning';
import { teachingTexts, type TeachingTexts } from '../app/ui/tables/teaching';
import type { Core } from '../engine/core';
import type { EngineText } from '../engine/text';
import { RichText, typesetTex } from './rich-text';
import { StepsView, type StepsCall } from './StepsView';
import {
  LEVELS,
  levelTopics,
  randomSeed,
  type Level,
  type PracticeProblem,
  type SheetItem,
  type StudyCore,
  type Topic,
  type Verdict,
} from './study-core';
import { chooseLevel, loadPracticeChoice, savePracticeChoice, type PracticeChoice } from './study-state';

type TaskKey = 'diff' | 'solve' | 'integrate' | 'exam';

export function taskKey(topic: Topic): TaskKey {
  return topic === 'derivative' ? 'diff' : topic === 'equation' ? 'solve' : topic === 'integral' ? 'integrate' : 'exam';
}

export function topicName(t: TeachingTexts, topic: Topic): string {
  const key =
    topic === 'derivative' ? 'diff' : topic === 'equation' ? 'solve' : topic === 'integral' ? 'integrate' : topic;
  return t.topics[key];
}

/** The question as the card typesets it (LaTeX), for the problems that are not exam prompts. */
export function questionLatex(engine: EngineText, p: PracticeProblem): string {
  const tex = (text: string) => engine.textToLatex(text, true);
  if (p.topic === 'derivative') return `\\frac{d}{dx}\\left(${tex(p.target[0] ?? '')}\\right)`;
  if (p.topic === 'integral') return `\\int ${tex(p.target[0] ?? '')}\\,dx`;
  return `${tex(p.target[0] ?? '')}=${tex(p.target[1] ?? '')}`;
}

/** The symbolic call whose steps explain the problem. */
export function stepsCall(p: PracticeProblem): StepsCall {
  if (p.topic === 'derivative') return { op: 'diff', args: [p.target[0] ?? '', 'x'] };
  if (p.topic === 'integral') return { op: 'integrate', args: [p.target[0] ?? '', 'x'] };
  return { op: 'solve', args: [`${p.target[0] ?? ''} = ${p.target[1] ?? ''}`, 'x'] };
}

export interface Score {
  right: number;
  tried: number;
}

export interface ProblemFlags {
  counted: boolean;
  solved: boolean;
  revealed: boolean;
}

/** The score after a check: an empty answer changes nothing; a revealed answer never scores. */
export function scoreCheck(score: Score, flags: ProblemFlags, verdict: Verdict): { score: Score; flags: ProblemFlags } {
  if (verdict.reason === 'empty') return { score, flags };
  const tried = score.tried + (flags.counted ? 0 : 1);
  const right = score.right + (verdict.correct && !flags.solved && !flags.revealed ? 1 : 0);
  return { score: { right, tried }, flags: { ...flags, counted: true, solved: flags.solved || verdict.correct } };
}

export interface PracticeViewProps {
  core: Core;
  study: StudyCore;
  engine: EngineText | null;
  keypad: boolean;
  settings: CalcSettings;
  onAdd: (items: SheetItem[]) => void;
  onBatch: (items: SheetItem[]) => void;
}

const FRESH_FLAGS: ProblemFlags = { counted: false, solved: false, revealed: false };

export function PracticeView(props: PracticeViewProps) {
  const { study, engine } = props;
  const lang = useLang();
  const t = useTexts(teachingTexts);
  const l = useTexts(learningTexts);
  const [choice, setChoice] = useState<PracticeChoice>(loadPracticeChoice);
  const [problem, setProblem] = useState<PracticeProblem | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [typed, setTyped] = useState('');
  const [verdict, setVerdict] = useState<Verdict | null>(null);
  const [checks, setChecks] = useState(0);
  const [stepsOpen, setStepsOpen] = useState(false);
  const [flags, setFlags] = useState<ProblemFlags>(FRESH_FLAGS);
  const [score, setScore] = useState<Score>({ right: 0, tried: 0 });
  const [added, setAdded] = useState(false);
  const fieldKey = useRef(0);

  const draw = (next: PracticeChoice) => {
    try {
      setProblem(study.draw(next.level, next.topic, randomSeed()));
      setFailure(null);
    } catch (error) {
      setProblem(null);
      setFailure(error instanceof Error ? error.message : String(error));
    }
    setTyped('');
    setVerdict(null);
    setStepsOpen(false);
    setFlags(FRESH_FLAGS);
    setAdded(false);
    fieldKey.current += 1;
  };

  useEffect(() => draw(choice), []);

  const choose = (next: PracticeChoice) => {
    setChoice(next);
    savePracticeChoice(next);
    draw(next);
  };

  const check = () => {
    if (!problem) return;
    let v: Verdict;
    try {
      v = study.check(problem, typed);
    } catch {
      v = { correct: false, reason: 'unreadable' };
    }
    setVerdict(v);
    setChecks((n) => n + 1);
    const next = scoreCheck(score, flags, v);
    setScore(next.score);
    setFlags(next.flags);
  };

  const task = problem ? t.tasks[taskKey(problem.topic)] : '';
  const exam = !!problem?.prompt;
  const heading = problem && exam && problem.points ? `${task} ${t.examPoints(problem.points)}` : task;
  const invalid = !!verdict && !verdict.correct && verdict.reason !== 'empty';
  const status = verdict ? (verdict.correct ? l.verdict.correct : l.verdict[verdict.reason ?? 'wrong']) : '';

  return (
    <div class="practice">
      <div class="practice-choice">
        <div class="segmented-row" role="group" aria-label={t.level}>
          {LEVELS.map((level: Level) => (
            <button
              type="button"
              key={level}
              aria-pressed={choice.level === level}
              onClick={() => choose(chooseLevel(choice, level))}
            >
              {t.levels[level]}
            </button>
          ))}
        </div>
        <div class="segmented-row" role="group" aria-label={t.topic}>
          {levelTopics(choice.level).map((topic) => (
            <button
              type="button"
              key={topic}
              aria-pressed={choice.topic === topic}
              onClick={() => choose({ ...choice, topic })}
            >
              {topicName(t, topic)}
            </button>
          ))}
        </div>
      </div>

      {failure && (
        <p class="study-error" role="alert">
          {failure}
        </p>
      )}
      {problem && (
        <article
          class="practice-card"
          aria-labelledby="practice-task"
          data-template={problem.template}
          data-seed={problem.seed}
        >
          <h2 id="practice-task" class="practice-task">
            {heading}
          </h2>
          <div class="practice-question">
            {exam ? (
              <RichText text={problem.prompt?.[lang] ?? ''} />
            ) : engine ? (
              <QuestionTex latex={questionLatex(engine, problem)} />
            ) : (
              <p class="mono">{problem.question}</p>
            )}
          </div>

          <div class="practice-answer">
            <MathField
              key={fieldKey.current}
              id="practice-answer"
              value={typed}
              engine={engine}
              label={t.answerLabel(task)}
              invalid={invalid}
              describedBy="practice-hint"
              fieldRef={() => {}}
              onText={(_id, text) => {
                setTyped(text);
                setVerdict(null);
              }}
              onAction={(_id, action) => {
                if (action === 'enter') check();
              }}
            />
            <p id="practice-hint" class="hint">
              {t.topicHints[taskKey(problem.topic)]}
            </p>
            {props.keypad && <Keypad />}
          </div>

          <div class="practice-actions">
            <button type="button" class="primary" onClick={check}>
              {t.check}
            </button>
            <button type="button" aria-expanded={stepsOpen} onClick={() => setStepsOpen(!stepsOpen)}>
              {stepsOpen ? l.hideSteps : l.showSteps}
            </button>
            <button type="button" aria-expanded={flags.revealed} onClick={() => setFlags({ ...flags, revealed: true })}>
              {t.showAnswer}
            </button>
            <button type="button" onClick={() => draw(choice)}>
              {t.newProblem}
            </button>
          </div>

          <p class={verdict?.correct ? 'practice-status right' : 'practice-status'} role="status" aria-live="polite">
            {/* A new key each check makes readers announce the same verdict again. */}
            {status && <span key={checks}>{status}</span>}
          </p>
          {score.tried > 0 && <p class="practice-score">{t.score(score.right, score.tried)}</p>}

          {flags.revealed && (
            <div class="practice-reveal">
              <span>{t.oneAnswer}</span> <MathText text={problem.answer} />
              {problem.topic === 'integral' && <span> + C</span>}
            </div>
          )}

          {stepsOpen &&
            (exam ? (
              <section class="practice-solution" aria-label={t.solution}>
                <h3>{t.solution}</h3>
                <ol>
                  {(problem.solution?.[lang] ?? []).map((line, k) => (
                    <li key={k}>
                      <RichText text={line} />
                    </li>
                  ))}
                </ol>
              </section>
            ) : (
              <StepsView core={props.core} call={stepsCall(problem)} settings={props.settings} />
            ))}

          <div class="practice-sheet">
            <button
              type="button"
              disabled={added}
              onClick={() => {
                try {
                  props.onAdd([study.problemItem(problem, lang)]);
                  setAdded(true);
                } catch (error) {
                  setFailure(error instanceof Error ? error.message : String(error));
                }
              }}
            >
              {added ? t.addedToSheet : t.addToSheet}
            </button>
            <button
              type="button"
              onClick={() => {
                try {
                  props.onBatch(study.batch(choice.level, choice.topic, 10, randomSeed(), lang));
                } catch (error) {
                  setFailure(error instanceof Error ? error.message : String(error));
                }
              }}
            >
              {t.batch}
            </button>
          </div>
        </article>
      )}
    </div>
  );
}

function QuestionTex({ latex }: { latex: string }) {
  const html = typesetTex(latex);
  if (html === null) return <p class="mono">{latex}</p>;
  return <p class="practice-tex" role="math" aria-label={latex} dangerouslySetInnerHTML={{ __html: html }} />;
}
