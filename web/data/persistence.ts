// The page's only road to the stored care document: native commands in the shell, browser
// storage elsewhere. Read once at start, written whole 300 ms after the last change or on flush.
import { invoke, takeDocumentRead } from "../shell/bridge";
import { onFlushRequest } from "../shell/lifecycle";
import { currentDay } from "./days";
import { emptyCareDocument, isRecord, type CareDocument } from "./document";
import { errorText } from "./errorText";
import { openCareDocument } from "./openCareDocument";
import { inShell } from "./runMode";
import { noteSaved, noteSaveFailed } from "./saveStatus";

export const STORAGE_KEY = "mossfern-data";
export const SAVE_DELAY_MS = 300;

export interface LoadOutcome {
  /** The document to start with, its year-old tombstones already dropped. */
  data: CareDocument;
  /** The live view of `data`, when the load gathered it on its way. */
  live?: CareDocument;
  notice?: string;
  readOnly?: true;
}

let pending: CareDocument | undefined;
let timer: ReturnType<typeof setTimeout> | undefined;
let savingDisabled = false;

/** Calls a native command; a refusal rejects with an Error carrying the command's own text. */
export async function invokeCommand<T = unknown>(name: string, args?: Record<string, unknown>): Promise<T> {
  try {
    return await invoke<T>(name, args ?? {});
  } catch (failure) {
    throw failure instanceof Error ? failure : new Error(errorText(failure));
  }
}

function recoveryNotice(recoveredFrom: unknown, corruptSavedAs: unknown): string | undefined {
  const setAside = typeof corruptSavedAs === "string" ? corruptSavedAs : undefined;
  if (typeof recoveredFrom === "string") {
    return (
      `File dữ liệu bị hỏng nên đã tự khôi phục từ bản sao lưu “${recoveredFrom}”. ` +
      `File hỏng được giữ lại với tên “${setAside ?? "?"}”.`
    );
  }
  if (setAside !== undefined) {
    return `File dữ liệu bị hỏng và không có bản sao lưu dùng được. File hỏng được giữ lại với tên “${setAside}”.`;
  }
  return undefined;
}

/** The stored text, or the document already parsed by the shell's document read. */
type StoredDocument = { text: string } | { value: unknown };

interface Stored {
  document: StoredDocument;
  notice?: string;
}

/** load_data's answer; through the shell's document read its `json` comes parsed unless empty. */
async function readShellAnswer(): Promise<{ answer: unknown; parsed: boolean }> {
  const read = takeDocumentRead();
  if (read === undefined) return { answer: await invokeCommand<unknown>("load_data"), parsed: false };
  try {
    return { answer: await read, parsed: true };
  } catch (failure) {
    throw failure instanceof Error ? failure : new Error(errorText(failure));
  }
}

async function readStored(): Promise<Stored> {
  if (inShell) {
    const { answer, parsed } = await readShellAnswer();
    if (!isRecord(answer) || !(typeof answer.json === "string" || (parsed && isRecord(answer.json)))) {
      throw new Error("load_data trả về dữ liệu không đúng dạng");
    }
    const notice = recoveryNotice(answer.recoveredFrom, answer.corruptSavedAs);
    return { document: typeof answer.json === "string" ? { text: answer.json } : { value: answer.json }, notice };
  }
  return { document: { text: localStorage.getItem(STORAGE_KEY) ?? "" } };
}

function unreadable(failure: unknown): LoadOutcome {
  return { data: emptyCareDocument(), notice: `Không đọc được dữ liệu: ${errorText(failure)}`, readOnly: true };
}

async function readOutcome(): Promise<LoadOutcome> {
  let stored: Stored;
  try {
    stored = await readStored();
  } catch (failure) {
    return unreadable(failure);
  }
  const notice = stored.notice === undefined ? {} : { notice: stored.notice };
  const { document } = stored;
  if ("text" in document && document.text === "") return { data: emptyCareDocument(), ...notice };
  try {
    const { raw, live } = openCareDocument("text" in document ? JSON.parse(document.text) : document.value);
    return { data: raw, live, ...notice };
  } catch (failure) {
    return unreadable(failure);
  }
}

/** Never fails: what went wrong comes back as the notice, with `readOnly` when saving must stop. */
export async function loadCareDocument(): Promise<LoadOutcome> {
  const outcome = await readOutcome();
  // Anything scheduled before the load finished was built on the empty start document and
  // would replace the stored one.
  cancelTimer();
  pending = undefined;
  return outcome;
}

let early: Promise<LoadOutcome> | undefined;
let earlyOutcome: LoadOutcome | undefined;

/**
 * Starts the page's one load at once, so reading the document overlaps fetching the layout's
 * code; the document hook then takes this load instead of starting its own.
 */
export function preloadCareDocument(): void {
  if (early) return;
  const load = loadCareDocument();
  early = load;
  void load.then((outcome) => {
    if (early === load) earlyOutcome = outcome;
  });
}

/**
 * The early load's outcome once it has finished, until it is taken: a layout that mounts after
 * the document arrived shows it in its first render instead of rendering nothing first.
 */
export function settledCareDocumentLoad(): LoadOutcome | undefined {
  return earlyOutcome;
}

/** The load started early when there is one (handed out once), else a new one. */
export function takeCareDocumentLoad(): Promise<LoadOutcome> {
  const load = early ?? loadCareDocument();
  early = undefined;
  earlyOutcome = undefined;
  return load;
}

/** Stops every write for the rest of the page's life, so unreadable stored data stays as found. */
export function disableSaving(): void {
  savingDisabled = true;
}

export function isSavingDisabled(): boolean {
  return savingDisabled;
}

/** Writes begun so far: only the newest one's outcome says whether the page's changes are stored. */
let writesBegun = 0;

export async function writeCareDocument(doc: CareDocument): Promise<void> {
  if (savingDisabled) return;
  const write = ++writesBegun;
  try {
    const json = JSON.stringify(doc);
    if (inShell) {
      await invokeCommand("save_data", { json, today: currentDay() });
    } else {
      localStorage.setItem(STORAGE_KEY, json);
    }
  } catch (failure) {
    if (write === writesBegun) noteSaveFailed(failure);
    throw failure;
  }
  if (write === writesBegun) noteSaved();
}

function cancelTimer(): void {
  if (timer !== undefined) clearTimeout(timer);
  timer = undefined;
}

export function scheduleSave(doc: CareDocument): void {
  pending = doc;
  cancelTimer();
  timer = setTimeout(() => {
    timer = undefined;
    if (pending === undefined) return;
    writeCareDocument(pending).catch((failure: unknown) => console.error("save failed", failure));
  }, SAVE_DELAY_MS);
}

/** Writes the newest document now (again, if the timer already wrote it). */
export async function flushSave(): Promise<void> {
  cancelTimer();
  if (pending !== undefined) await writeCareDocument(pending);
}

if (inShell) onFlushRequest(flushSave);
