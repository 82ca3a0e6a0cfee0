// The desktop shell's notification service, reached through the page bridge.
import { invoke } from "./bridge";

export type PermissionAnswer = "granted" | "denied" | "default";

export async function isPermissionGranted(): Promise<boolean> {
  return (await invoke<unknown>("notification|is_permission_granted", {})) === true;
}

export function requestPermission(): Promise<PermissionAnswer> {
  return invoke<PermissionAnswer>("notification|request_permission", {});
}

/** Shows a system notification at once. */
export async function sendNotification(note: { title: string; body: string }): Promise<void> {
  await invoke("notification|notify", { title: note.title, body: note.body });
}
