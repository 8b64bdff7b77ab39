// Files from the visitor's computer, chosen with Upload or dropped anywhere on the page, kept
// in the program's folder under a name that F8 can type.
import {Module, ReadUpload} from './calls.js';
import {
  AskToKeepStorage,
  FileNames,
  FolderChanged,
  KVOR_FOLDER,
  ListFiles,
  SyncStorage,
} from './files.js';
import {FilesMessage} from './messages.js';
import {CONFIG_FILE, MAX_TEXT_FILE_BYTES, NotAText, UploadKind} from './program.js';
import {Layout} from './screen.js';
import {$, ErrorText} from './state.js';

// A name that F8's prompt can type: it takes the characters of a US keyboard, so Russian
// and Ukrainian letters are written in Latin ones and whatever else is not a letter, a
// digit, - or _ becomes _; at most 40 characters with the extension.
// prettier-ignore
const kLatin = {
  а: 'a', б: 'b', в: 'v', г: 'g', ґ: 'g', д: 'd', е: 'e', ё: 'e', є: 'ie', ж: 'zh', з: 'z',
  и: 'i', і: 'i', ї: 'i', й: 'i', к: 'k', л: 'l', м: 'm', н: 'n', о: 'o', п: 'p', р: 'r',
  с: 's', т: 't', у: 'u', ф: 'f', х: 'kh', ц: 'ts', ч: 'ch', ш: 'sh', щ: 'shch', ъ: '',
  ы: 'y', ь: '', э: 'e', ю: 'iu', я: 'ia', ѣ: 'e', '’': '', "'": '',
};
export function TypeableName(name) {
  if (/^[A-Za-z0-9_-][A-Za-z0-9._-]{0,39}$/.test(name)) return name;
  const dot = name.lastIndexOf('.');
  const part = (text) =>
    Array.from(text.toLowerCase().normalize('NFC'))
      .map((ch) => kLatin[ch] ?? (/[a-z0-9_-]/.test(ch) ? ch : '_'))
      .join('')
      .replace(/_+/g, '_')
      .replace(/^_|_$/g, '');
  const stem = part(dot > 0 ? name.slice(0, dot) : name).slice(0, 32) || 'text';
  const extension = dot > 0 ? part(name.slice(dot + 1)).slice(0, 7) : '';
  return extension ? stem + '.' + extension : stem;
}

// A file from the visitor's computer, under a name that F8 can type. The configuration is
// taken as it is; any other file is read as F8 reads one, by the program's one rule for a
// text read into the editor: a KVOR text file is taken as it is, a UTF-8 text as the KVOR
// text file of its reading, anything else is no text. Gives the message for the visitor
// and what the reading lost or changed, in F8's words, one a line.
async function Upload(file) {
  const given = file.name;
  const refused = (why) => ({text: 'Not uploaded: ' + why, problems: []});
  const tooBig = () =>
    refused(
      `${given} has ${file.size} bytes; a KVOR text has far fewer ` +
        `(at most ${MAX_TEXT_FILE_BYTES} are taken).`,
    );
  if (file.size > MAX_TEXT_FILE_BYTES) return tooBig();
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    return refused(`${given} cannot be read (${ErrorText(error)}).`);
  }
  const name = TypeableName(given);
  let read = null;
  if (name.toUpperCase() !== CONFIG_FILE) {
    read = ReadUpload(bytes);
    if (read.kind === UploadKind.TOO_BIG) return tooBig();
    if (read.kind === UploadKind.NOT_A_TEXT) return refused(NotAText(given));
    if (read.kind === UploadKind.UTF8_TEXT) bytes = read.bytes;
  }
  const exists = FileNames().some((f) => f.name === name);
  if (exists && !confirm(`Replace ${name} in this browser with the uploaded file?`)) {
    return refused(name + ' kept as it was.');
  }
  try {
    Module.FS.writeFile(KVOR_FOLDER + '/' + name, bytes);
  } catch (error) {
    return refused(`${name} cannot be written (${ErrorText(error)}).`);
  }
  FolderChanged();
  AskToKeepStorage();
  SyncStorage();
  const as = name === given ? given : given + ' as ' + name;
  if (!read) return {text: `Uploaded ${as}.`, problems: []};
  const how = read.kind === UploadKind.UTF8_TEXT ? ', converted from UTF-8 text' : '';
  const notes = read.notes.length > 0 ? ' F8 reads it so:' : '';
  return {
    text: `Uploaded ${as}${how}: retrieve it with F8, typing ${name}.${notes}`,
    problems: read.notes,
  };
}

async function UploadAll(files) {
  if (!Module.calledRun) {
    FilesMessage('Not uploaded: the program has not started yet; try again in a moment.');
    return;
  }
  const messages = [];
  const problems = [];
  for (const file of Array.from(files)) {
    const outcome = await Upload(file);
    messages.push(outcome.text);
    problems.push(...outcome.problems);
  }
  FilesMessage(messages.join(' '), problems);
  ListFiles();
}

$('upload').addEventListener('change', async (event) => {
  const input = event.currentTarget;
  await UploadAll(input.files);
  input.value = '';
});
$('choose-upload').addEventListener('click', () => $('upload').click());

// Files dropped anywhere on the page are uploaded.
let dragDepth = 0;
const Dragging = (event) =>
  event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');
document.addEventListener('dragenter', (event) => {
  if (!Dragging(event)) return;
  dragDepth += 1;
  $('drop-hint').hidden = false;
});
document.addEventListener('dragleave', () => {
  dragDepth = Math.max(0, dragDepth - 1);
  if (dragDepth === 0) $('drop-hint').hidden = true;
});
document.addEventListener('dragover', (event) => {
  if (Dragging(event)) event.preventDefault();
});
document.addEventListener('drop', (event) => {
  if (!Dragging(event)) return;
  event.preventDefault();
  dragDepth = 0;
  $('drop-hint').hidden = true;
  $('files').hidden = false;
  $('show-files').setAttribute('aria-expanded', 'true');
  Layout();
  UploadAll(event.dataTransfer.files);
});
