// Printouts. When a print job ends the program hands over the run's printer stream and where
// the job began in it; the program's printer emulator gives the sheets that the job went on,
// each the renderer's pixels, which the browser's own encoder makes a PNG page of for the
// print view. From there they print
// (one sheet a page of the paper chosen), and download as a PDF that the program makes or as
// PNG pages; the raw stream stays in the files. The printer's file in the files panel shows
// its pages the same way.
import {PrintoutPdf, PrintoutSheetPixels, PrintoutSheets} from './calls.js';
import {Save} from './download.js';
import {Announce} from './messages.js';
import {BackToEditorAfterClick, TogglePanel} from './screen.js';
import {$, printerFileName} from './state.js';

const PRINTOUT_SHEETS_SHOWN = 100; // a stream of more is no printout of the editor's
let printout = null; // what the print view shows, while it is rendered and after
let printoutsShown = 0;

function PaperFromLocale() {
  // Letter where it is the paper of the shops, A4 elsewhere.
  const region = (navigator.language || '').split('-')[1] || '';
  const letter = ['US', 'CA', 'MX', 'PH', 'CL', 'CO', 'VE', 'PR', 'GT', 'CR', 'PA', 'SV', 'DO'];
  return letter.includes(region.toUpperCase()) ? 'letter' : 'a4';
}

function StoredPaper() {
  try {
    const kept = localStorage.getItem('kvor-paper');
    if (kept === 'letter' || kept === 'a4') return kept;
  } catch {
    // No storage: the locale's paper.
  }
  return PaperFromLocale();
}

// The paper that the sheets print on: each sheet is a page, at its own size on Letter,
// made smaller to fit the width of A4 and centred on it.
function SetPaper(paper) {
  $('paper').value = paper;
  $('sheets').dataset.paper = paper;
  const size = paper === 'a4' ? 'A4' : 'letter';
  $('page-size').textContent = `@page { size: ${size}; margin: 0; }`;
  try {
    localStorage.setItem('kvor-paper', paper);
  } catch {
    // Kept for this visit only.
  }
}
$('paper').addEventListener('change', (event) => SetPaper(event.currentTarget.value));
SetPaper(StoredPaper());

function ReleasePrintout() {
  if (!printout) return;
  printout.cancelled = true;
  for (const url of printout.urls) URL.revokeObjectURL(url);
  printout = null;
}

// A print job ended: `stream` is the run's printer stream, and the job began at `jobStart`.
export function PrintJobEnded(stream, jobStart) {
  // After the program has gone back to the editor, which waits for a key meanwhile.
  setTimeout(() => ShowPrintout(stream, jobStart, 'printout', printerFileName), 0);
}

// Shows the sheets of `stream` from the one that byte `from` went on, `base` naming their
// files and `streamName` the stream's.
export function ShowPrintout(stream, from, base, streamName) {
  const {first, sheets} = PrintoutSheets(stream, from);
  ReleasePrintout();
  printoutsShown += 1;
  const count = Math.max(0, Math.min(sheets - first, PRINTOUT_SHEETS_SHOWN));
  printout = {
    stream,
    first,
    count,
    total: Math.max(0, sheets - first),
    base,
    streamName,
    urls: [],
    rendered: 0,
    cancelled: false,
  };
  const list = $('sheets');
  list.replaceChildren();
  for (let k = 0; k < count; ++k) {
    const figure = document.createElement('figure');
    const link = document.createElement('a');
    link.target = '_blank';
    const image = document.createElement('img');
    image.alt = `Sheet ${k + 1} of ${count} of the printout`;
    link.append(image);
    const caption = document.createElement('figcaption');
    caption.textContent = `Sheet ${k + 1} `;
    const png = document.createElement('a');
    png.textContent = 'PNG';
    png.className = 'sheet-png';
    png.download = `${base}-${k + 1}.png`;
    png.setAttribute('aria-label', `Download sheet ${k + 1} as PNG`);
    caption.append(png);
    figure.append(link, caption);
    list.append(figure);
  }
  $('printout-print').disabled = true;
  $('printout-pdf').disabled = true;
  PrintoutStatus(
    count === 0 ? 'The printout put nothing on paper.' : `Printing: sheet 1 of ${count}…`,
  );
  $('show-printout').hidden = false;
  if ($('printout').hidden) TogglePanel('printout', $('show-printout'));
  document.body.classList.add('printout-shown');
  if (count > 0) setTimeout(() => RenderSheet(printout), 0);
}

// Draws the next sheet of `shown`, one a turn of the browser, so that keys and the
// screen go on meanwhile, and has the browser make it a PNG page.
function RenderSheet(shown) {
  if (shown.cancelled) return;
  const pixels = PrintoutSheetPixels(shown.stream, shown.first + shown.rendered);
  const canvas = document.createElement('canvas');
  canvas.width = pixels.width;
  canvas.height = pixels.height;
  // Opaque, so that the browser writes the page in RGB, without the alpha that a page lacks.
  canvas.getContext('2d', {alpha: false}).putImageData(pixels, 0, 0);
  canvas.toBlob((png) => ShowSheet(shown, png), 'image/png');
}

// Shows the sheet that RenderSheet drew as the PNG page `png` (null when the browser could
// not make one), and goes on to the next.
function ShowSheet(shown, png) {
  if (shown.cancelled) return;
  const k = shown.rendered;
  if (png === null) {
    PrintoutStatus(`Sheet ${k + 1} cannot be shown: the browser made no picture of it.`);
    return;
  }
  const url = URL.createObjectURL(png);
  shown.urls.push(url);
  const figure = $('sheets').children[k];
  figure.querySelector('img').src = url;
  figure.querySelector('a').href = url;
  figure.querySelector('.sheet-png').href = url;
  shown.rendered += 1;
  if (shown.rendered < shown.count) {
    PrintoutStatus(`Printing: sheet ${shown.rendered + 1} of ${shown.count}…`);
    setTimeout(() => RenderSheet(shown), 0);
    return;
  }
  $('printout-print').disabled = false;
  $('printout-pdf').disabled = false;
  const pages = shown.count === 1 ? '1 page' : shown.count + ' pages';
  const more =
    shown.total > shown.count ? ` (the first ${shown.count} of ${shown.total} sheets)` : '';
  PrintoutStatus(`Printout ready: ${pages}${more}.`);
  Announce(
    `Printout ready: ${pages}${more}, shown below the screen, where it can be ` +
      'printed or downloaded.',
  );
}

function PrintoutStatus(text) {
  $('printout-status').textContent = text;
}

$('printout-print').addEventListener('click', (event) => {
  BackToEditorAfterClick(event);
  window.print();
});
$('printout-pdf').addEventListener('click', async (event) => {
  BackToEditorAfterClick(event);
  if (!printout || printout.count === 0) return;
  const shown = printout;
  const pdf = await PrintoutPdf(shown.stream, shown.first, shown.count);
  Save(shown.base + '.pdf', pdf, 'application/pdf');
});
$('printout-stream').addEventListener('click', (event) => {
  BackToEditorAfterClick(event);
  if (printout) Save(printout.streamName, printout.stream, 'application/octet-stream');
});
$('show-printout').addEventListener('click', (event) => {
  BackToEditorAfterClick(event);
  TogglePanel('printout', event.currentTarget);
  document.body.classList.toggle('printout-shown', !$('printout').hidden);
});

export const PrintoutState = () => ({
  printouts: printoutsShown,
  printout: printout && {
    first: printout.first,
    count: printout.count,
    total: printout.total,
    rendered: printout.rendered,
  },
});
