// The desktop transport's request: one Measurement Protocol event per POST.
import type { CleanParams } from "./params";

export interface CollectSettings {
  measurementId: string;
  apiSecret: string;
  /** Origin of the collection endpoint; must be https, the address carries the secret. */
  origin: string;
}

export const COLLECT_PATH = "/mp/collect";

/** The https origin of a configured endpoint, or null when it is missing or not https. */
export function collectOrigin(origin: string): string | null {
  if (origin.trim() === "") return null;
  let url: URL;
  try {
    url = new URL(origin.trim());
  } catch {
    return null;
  }
  return url.protocol === "https:" ? url.origin : null;
}

/** Where events go, or null when any setting is missing: then nothing is sent. */
export function collectAddress(settings: CollectSettings): string | null {
  const origin = collectOrigin(settings.origin);
  if (origin === null || settings.measurementId === "" || settings.apiSecret === "") return null;
  return (
    `${origin}${COLLECT_PATH}?measurement_id=${encodeURIComponent(settings.measurementId)}` +
    `&api_secret=${encodeURIComponent(settings.apiSecret)}`
  );
}

export function collectBody(
  clientId: string,
  name: string,
  params: CleanParams,
  sessionId: string,
  engagementMs: number,
): string {
  // The two session keys are ours; a caller's parameter of the same name must not displace them.
  const callerParams = Object.entries(params).filter(([key]) => key !== "session_id" && key !== "engagement_time_msec");
  const eventParams = Object.fromEntries([
    ...callerParams,
    ["session_id", sessionId],
    ["engagement_time_msec", engagementMs],
  ]);
  return JSON.stringify({ client_id: clientId, events: [{ name, params: eventParams }] });
}
