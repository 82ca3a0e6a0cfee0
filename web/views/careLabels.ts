import type { CareItem } from "../data/document";

/** Names of the care items a pet's owner can switch off and on again. */
export const CARE_LABELS: Readonly<Record<CareItem, string>> = Object.freeze({
  feed: "Cho ăn",
  vet: "Khám thú y",
  shed: "Lột da",
  humidity: "Tăng độ ẩm quanh kỳ lột",
});

/** Names offered for a new own task. */
export const TASK_SUGGESTIONS: readonly string[] = Object.freeze([
  "Thay nước",
  "Vệ sinh lồng",
  "Bổ sung canxi",
  "Tẩy giun",
  "Cắt móng",
  "Tắm",
]);
