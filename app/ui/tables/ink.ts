// The drawing and photo input panel under the worksheet.
import type { MessageTable } from '../messages';

export interface InkTexts {
  open: string;
  close: string;
  modes: string;
  draw: string;
  photo: string;
  pad: string;
  padHint: string;
  undo: string;
  clear: string;
  choose: string;
  photoHint: string;
  photoAlt: string;
  reading: string;
  nothing: string;
  check: string;
  result: string;
  add: string;
  unreadable: string;
  badImage: string;
  stays: string;
}

export const inkTexts: MessageTable<InkTexts> = {
  en: {
    open: 'Draw or use a photo',
    close: 'Hide drawing and photo',
    modes: 'Input',
    draw: 'Draw',
    photo: 'Photo',
    pad: 'Drawing pad',
    padHint:
      'Write one line, symbols side by side. Write powers small and raised, fractions over a bar, roots with a long top.',
    undo: 'Undo stroke',
    clear: 'Clear',
    choose: 'Choose or take a photo',
    photoHint:
      'A clear photo of one line of math, printed or handwritten, on light paper. Drag over the picture to read just part of it.',
    photoAlt: 'The chosen photo',
    reading: 'Reading…',
    nothing: 'Nothing recognised yet.',
    check: 'Check it and fix anything misread, then add it.',
    result: 'Recognised',
    add: 'Add as a line',
    unreadable: 'This doesn’t read as math yet. Fix it in the field above before adding.',
    badImage: 'That file couldn’t be opened as a picture.',
    stays: 'Your drawings and photos stay on this device; nothing is uploaded.',
  },
  ko: {
    open: '손글씨나 사진으로 입력',
    close: '손글씨와 사진 입력 닫기',
    modes: '입력 방식',
    draw: '손글씨',
    photo: '사진',
    pad: '필기 패드',
    padHint:
      '한 줄로, 기호를 나란히 쓰세요. 거듭제곱은 작게 위로, 분수는 가로줄 위아래로, 근호는 윗부분을 길게 쓰세요.',
    undo: '획 되돌리기',
    clear: '지우기',
    choose: '사진 고르기 또는 찍기',
    photoHint:
      '밝은 종이에 인쇄하거나 손으로 쓴 수식 한 줄을 선명하게 찍으세요. 사진 위를 드래그하면 그 부분만 읽습니다.',
    photoAlt: '고른 사진',
    reading: '읽는 중…',
    nothing: '아직 인식한 것이 없습니다.',
    check: '확인하고 잘못 읽은 부분을 고친 뒤 추가하세요.',
    result: '인식 결과',
    add: '줄로 추가',
    unreadable: '아직 수식으로 읽히지 않습니다. 위 칸에서 고친 뒤 추가하세요.',
    badImage: '이 파일은 그림으로 열 수 없습니다.',
    stays: '그린 것과 사진은 이 기기에만 남고, 어디에도 올리지 않습니다.',
  },
};
