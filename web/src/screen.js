// The screen: a canvas at one pixel per screen pixel, which the program's frames are put
// into, shown enlarged by a whole factor on each axis (nearest pixels, sharp) in a canvas that
// the browser then stretches, smoothly, to the 4:3 rectangle of the stage. Also the panels
// below it, fullscreen, and where the keyboard goes after a click.
import {Notice} from './messages.js';
import {$, ToBase64, run} from './state.js';

export const frame = document.createElement('canvas');
const frameContext = frame.getContext('2d');
export const screen = $('screen');
const screenContext = screen.getContext('2d');
export const stage = $('stage');
let frameImage = null;
let frames = 0;

function SharpScaleFactor(source, target) {
  return Math.max(1, Math.ceil(target / source - 1e-9));
}

export function Layout() {
  if (frame.width === 0) return;
  const width = stage.clientWidth;
  const height = stage.clientHeight;
  const shownWidth = Math.min(width, (height * 4) / 3);
  const shownHeight = (shownWidth * 3) / 4;
  const ratio = window.devicePixelRatio || 1;
  const fx = SharpScaleFactor(frame.width, shownWidth * ratio);
  const fy = SharpScaleFactor(frame.height, shownHeight * ratio);
  if (screen.width !== frame.width * fx || screen.height !== frame.height * fy) {
    screen.width = frame.width * fx;
    screen.height = frame.height * fy;
  }
  screen.style.width = shownWidth + 'px';
  screen.style.height = shownHeight + 'px';
  screen.style.left = (width - shownWidth) / 2 + 'px';
  screen.style.top = (height - shownHeight) / 2 + 'px';
  DrawScreen();
}

function DrawScreen() {
  screenContext.imageSmoothingEnabled = false;
  screenContext.drawImage(frame, 0, 0, screen.width, screen.height);
}

// The program's frame of `width` × `height` RGBA pixels; `graphics` while the editor runs.
export function Present(rgba, width, height, graphics) {
  if (frame.width !== width || frame.height !== height || !frameImage) {
    frame.width = width;
    frame.height = height;
    frameImage = frameContext.createImageData(width, height);
    frameImage.data.set(rgba);
    frameContext.putImageData(frameImage, 0, 0);
    Layout();
  } else {
    frameImage.data.set(rgba);
    frameContext.putImageData(frameImage, 0, 0);
    DrawScreen();
  }
  run.editorRunning = graphics;
  frames += 1;
  if (run.firstFrameMs === null) {
    run.firstFrameMs = performance.now();
    $('status').textContent = '';
    $('loading').hidden = true;
  }
}

new ResizeObserver(Layout).observe(stage);
// The editor has the keyboard from the start, and a screen reader names it.
stage.focus({preventScroll: true});
window.addEventListener('resize', Layout);

// A click with the mouse or a tap leaves the keyboard with the editor, as before it; a
// button pressed with Enter or Space keeps the focus, for a keyboard user goes on there.
export function BackToEditorAfterClick(event) {
  if (event.detail > 0) stage.focus({preventScroll: true});
}

// Panels shown since the page loaded: the last one shown lies on top where they share a
// place (a phone held sideways, where they take the keys' place).
let panelsShown = 0;
const panels = new Set();

// A panel that the keyboard's focus goes into (Tab) comes on top, so that the focus is never
// hidden under another panel that was shown after it.
document.addEventListener('focusin', (event) => {
  for (const panel of panels) {
    if (panel.hidden || !panel.contains(event.target)) continue;
    if (Number(panel.style.zIndex) !== panelsShown) {
      panelsShown += 1;
      panel.style.zIndex = String(panelsShown);
    }
  }
});

// Shows or hides a panel below the screen, and says which on its button. A panel shown is
// scrolled into view where the page scrolls (a phone held upright).
export function TogglePanel(id, button) {
  const panel = $(id);
  panels.add(panel);
  panel.hidden = !panel.hidden;
  button.setAttribute('aria-expanded', String(!panel.hidden));
  Layout();
  if (panel.hidden) return;
  panelsShown += 1;
  panel.style.zIndex = String(panelsShown);
  panel.scrollIntoView({block: 'nearest'});
}

$('show-help').addEventListener('click', (event) => {
  BackToEditorAfterClick(event);
  // The help's pictures load when it is first shown, not with the page.
  for (const picture of $('help').querySelectorAll('img[data-src]')) {
    picture.src = picture.dataset.src;
    picture.removeAttribute('data-src');
  }
  TogglePanel('help', event.currentTarget);
});

export function ToggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch((error) => Notice('Fullscreen refused: ' + error.message));
  }
}
$('fullscreen').addEventListener('click', (event) => {
  BackToEditorAfterClick(event);
  ToggleFullscreen();
});

export const ScreenState = () => ({frames});

// The frame as RGB bytes in base64, for tests and benchmarks.
export function FrameRgbBase64() {
  const pixels = frameContext.getImageData(0, 0, frame.width, frame.height).data;
  const rgb = new Uint8Array(frame.width * frame.height * 3);
  for (let i = 0, j = 0; i < pixels.length; i += 4, j += 3) {
    rgb[j] = pixels[i];
    rgb[j + 1] = pixels[i + 1];
    rgb[j + 2] = pixels[i + 2];
  }
  return {width: frame.width, height: frame.height, rgb: ToBase64(rgb)};
}
