import { errorText } from "../data/errorText";
import type { SaveFailedError } from "./windowControl";

/** The notice shown when hiding or quitting stopped because the pending save failed. */
export function saveFailureText(failure: SaveFailedError): string {
  return `Chưa lưu được dữ liệu: ${errorText(failure.failure)}`;
}
