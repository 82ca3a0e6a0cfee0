// Export to a file, import from one, and the native store's automatic backups. The shell's
// dialog and file modules are loaded on first use, so a plain browser never loads them.
import { currentDay } from "./days";
import { normalizeCareDocument, type CareDocument } from "./document";
import { refuseDeepNesting } from "./nesting";
import { flushSave, invokeCommand } from "./persistence";
import { inShell } from "./runMode";

export const NOT_JSON = "File không phải JSON hợp lệ";

/** What `list_backups` answers for each automatic backup. */
export interface BackupInfo {
  name: string;
  date: string | null;
  modified: number;
  pets: number;
  events: number;
}

export type SnapshotLabel = "merge" | "restore";

const FILTERS = [{ name: "Mossfern", extensions: ["json"] }];
const CHOOSER_ACCEPT = ".json,application/json";

export function exportFileName(): string {
  return `mossfern-sao-luu-${currentDay()}.json`;
}

/** The export text: the whole document with empty settings, one space per indent level. */
export function exportText(doc: CareDocument): string {
  return JSON.stringify({ ...doc, settings: {} }, null, 1);
}

function withoutByteOrderMark(text: string): string {
  return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
}

/** Reads the text of a file the user picked; the reader's own error text is not shown. */
export function parseImportText(text: string): CareDocument {
  let value: unknown;
  try {
    value = JSON.parse(withoutByteOrderMark(text));
  } catch {
    throw new Error(NOT_JSON);
  }
  return refuseDeepNesting(normalizeCareDocument(value));
}

function download(text: string, name: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: "application/json" }));
  try {
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.click();
  } finally {
    URL.revokeObjectURL(url);
  }
}

/** The path written (shell), the downloaded file's name (browser), or nothing when cancelled. */
export async function exportToFile(doc: CareDocument): Promise<string | undefined> {
  const text = exportText(doc);
  const name = exportFileName();
  if (!inShell) {
    download(text, name);
    return name;
  }
  const { saveDialog } = await import("../shell/dialog");
  const { writeTextFile } = await import("../shell/fs");
  const path = await saveDialog({ defaultPath: name, filters: FILTERS });
  if (typeof path !== "string") return undefined;
  await writeTextFile(path, text);
  return path;
}

function chooseBrowserFile(): Promise<File | undefined> {
  return new Promise((resolve) => {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = CHOOSER_ACCEPT;
    input.addEventListener("change", () => resolve(input.files?.[0] ?? undefined), { once: true });
    input.addEventListener("cancel", () => resolve(undefined), { once: true });
    input.click();
  });
}

async function readPickedText(): Promise<string | undefined> {
  if (inShell) {
    const { openDialog } = await import("../shell/dialog");
    const { readTextFile } = await import("../shell/fs");
    const path = await openDialog({ filters: FILTERS, multiple: false, directory: false });
    return typeof path === "string" ? readTextFile(path) : undefined;
  }
  const file = await chooseBrowserFile();
  return file === undefined ? undefined : file.text();
}

/** A normalised document from a file the user picks, or nothing when no file was chosen. */
export async function importFromFile(): Promise<CareDocument | undefined> {
  const text = await readPickedText();
  return text === undefined ? undefined : parseImportText(text);
}

export async function listBackups(): Promise<BackupInfo[]> {
  if (!inShell) return [];
  const list = await invokeCommand<unknown>("list_backups");
  if (!Array.isArray(list)) throw new Error("list_backups trả về dữ liệu không đúng dạng");
  return list as BackupInfo[];
}

export async function readBackup(name: string): Promise<CareDocument> {
  const text = await invokeCommand<unknown>("read_backup", { name });
  if (typeof text !== "string") throw new Error("read_backup trả về dữ liệu không đúng dạng");
  return refuseDeepNesting(normalizeCareDocument(JSON.parse(text)));
}

/** Writes every change made so far, then has the store copy its document aside. */
export async function snapshotNow(label: SnapshotLabel): Promise<void> {
  if (!inShell) return;
  await flushSave();
  await invokeCommand("snapshot_now", { label });
}
