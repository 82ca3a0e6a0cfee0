import { saveFailureNotice } from "../data/saveStatus";
import type { SaveFailedError } from "./windowControl";

/** The notice shown when hiding or quitting stopped because the pending save failed. */
export function saveFailureText(failure: SaveFailedError): string {
  return saveFailureNotice(failure.failure);
}
