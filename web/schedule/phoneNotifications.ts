// The phone shell's notification plug-in and the phone build's own plug-in, reached through the
// same page bridge as the desktop services.
import { invoke } from "../shell/bridge";

export interface PhoneChannel {
  id: string;
  name: string;
  description: string;
  /** 4 is the plug-in's high importance. */
  importance: number;
}

export interface PhoneNotification {
  id: number;
  channelId: string;
  title: string;
  body: string;
  largeBody: string;
  autoCancel: boolean;
  schedule: { at: { date: string; repeating: boolean; allowWhileIdle: boolean } };
}

export async function phonePermissionGranted(): Promise<boolean> {
  return (await invoke<unknown>("plugin:notification|is_permission_granted", {})) === true;
}

export function phoneRequestPermission(): Promise<string> {
  return invoke<string>("plugin:notification|request_permission", {});
}

export async function phoneCreateChannel(channel: PhoneChannel): Promise<void> {
  await invoke("plugin:notification|create_channel", { ...channel });
}

export async function phoneSchedule(notification: PhoneNotification): Promise<void> {
  await invoke("plugin:notification|schedule", { notification });
}

export async function phoneCancel(ids: readonly number[]): Promise<void> {
  await invoke("plugin:notification|cancel", { notifications: [...ids] });
}

export async function phoneOpenNotificationSettings(): Promise<void> {
  await invoke("plugin:mossfern-native|open_notification_settings", {});
}
