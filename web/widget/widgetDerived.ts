// Values the widget derives from the live view on every change; nothing here is stored.
import type { CareDocument, Pet } from "../data/document";

/** The remembered pet while it is alive, else the first live pet; none without pets. */
export function selectedPetOf(live: CareDocument): Pet | undefined {
  const id = live.settings.selectedPetId;
  return live.pets.find((pet) => pet.id === id) ?? live.pets[0];
}
