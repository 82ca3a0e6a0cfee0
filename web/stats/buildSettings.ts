// Settings compiled into the page. All three are empty unless the build is given them; then the
// desktop transport stays silent. None of them is kept in the repository.
import type { CollectSettings } from "./collect";
import { collectOrigin } from "./collect";

function setting(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

export function readCollectSettings(env: Record<string, unknown>): CollectSettings {
  return {
    measurementId: setting(env.MOSSFERN_GA_MEASUREMENT_ID),
    apiSecret: setting(env.MOSSFERN_GA_API_SECRET),
    origin: setting(env.MOSSFERN_GA_ORIGIN),
  };
}

/** Why the configured endpoint is refused, or null; never quotes the id or the secret. */
export function collectSettingsProblem(settings: CollectSettings): string | null {
  if (settings.origin !== "" && collectOrigin(settings.origin) === null) {
    return `statistics endpoint ignored: ${JSON.stringify(settings.origin)} is not an https origin`;
  }
  return null;
}
