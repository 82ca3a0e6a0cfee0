// The shell's file dialogs, reached through the page bridge.
import { invoke } from "./bridge";

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface OpenOptions {
  title?: string;
  filters: FileFilter[];
  multiple?: boolean;
  directory?: boolean;
  defaultPath?: string;
}

export interface SaveOptions {
  title?: string;
  defaultPath?: string;
  filters: FileFilter[];
}

export interface MessageOptions {
  title?: string;
  kind?: "info" | "warning" | "error";
  buttons?: "ok" | "ok_cancel";
}

/** The chosen path (or paths, when several may be chosen), or null when the user cancelled. */
export function openDialog(options: OpenOptions): Promise<string | string[] | null> {
  return invoke<string | string[] | null>("dialog|open", { ...options });
}

/** The path to write to, or null when the user cancelled. */
export function saveDialog(options: SaveOptions): Promise<string | null> {
  return invoke<string | null>("dialog|save", { ...options });
}

/** True when the user confirmed. */
export async function messageDialog(message: string, options: MessageOptions = {}): Promise<boolean> {
  return (await invoke<unknown>("dialog|message", { message, ...options })) === true;
}
