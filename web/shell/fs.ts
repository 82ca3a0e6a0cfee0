// The shell's file service, limited to paths the user picked in a dialog during this run.
import { invoke } from "./bridge";

export async function readTextFile(path: string): Promise<string> {
  const text = await invoke<unknown>("fs|read_text_file", { path });
  if (typeof text !== "string") throw new Error(`Không đọc được file: ${path}`);
  return text;
}

export async function writeTextFile(path: string, contents: string): Promise<void> {
  await invoke("fs|write_text_file", { path, contents });
}
