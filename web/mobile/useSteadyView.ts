import { useRef } from "react";
import type { CareDocument } from "../data/document";

/**
 * The live view with its record lists kept while the document's own lists stay the same: a
 * change of the settings alone (selecting a pet, answering the statistics question) then keeps
 * every memo and schedule index keyed by those lists, instead of filtering and indexing tens of
 * thousands of events again on a press that opens a pet.
 */
export function useSteadyView(raw: CareDocument, data: CareDocument): CareDocument {
  const last = useRef<{ raw: CareDocument; view: CareDocument } | null>(null);
  const before = last.current;
  let view = data;
  if (before && before.raw.pets === raw.pets && before.raw.events === raw.events && before.raw.tasks === raw.tasks) {
    view = before.view.settings === data.settings ? before.view : { ...before.view, settings: data.settings };
  }
  last.current = { raw, view };
  return view;
}
