// One open layer of the phone layout: the pet page, a day sheet or the pet form. A layer whose pet
// is no longer in the live view shows nothing; the history step that closes it is on its way.
import { useMemo } from "react";
import { addDays, currentDay } from "../data/days";
import type { CareDocument, DayString, Pet } from "../data/document";
import type { CareData } from "../data/useCareData";
import { eventsOfPet, predictEvents, PREDICTION_DAYS, useToday } from "../schedule";
import { CarePanel } from "../views/CarePanel";
import { dayEvents, fillInItems } from "../views/dayEntries";
import { DayPanel } from "../views/DayPanel";
import { lastValue } from "../views/eventQueries";
import { PetForm } from "../views/PetForm";
import { PetLayer } from "./PetLayer";
import type { Layer } from "./useLayers";

export interface LayerActions {
  care: CareData;
  /** Closes the top layer; false when it is already closing. */
  pop(): boolean;
  /** Leaves the form and the pet page under it in one step (after a deletion); false as `pop`. */
  popPetAndForm(): boolean;
  openForm(petId?: string): void;
  openDay(petId: string, day: DayString): void;
}

export interface LayerViewProps {
  layer: Layer;
  actions: LayerActions;
}

function backfill(care: CareData, pet: Pet) {
  return (days: string[]) => care.addEvents(pet.id, fillInItems(pet, days));
}

function usePredictions(pet: Pet | undefined, data: CareDocument) {
  const today = useToday();
  return useMemo(
    () => (pet ? predictEvents(pet, data.events, data.tasks, today, addDays(today, PREDICTION_DAYS)) : []),
    [pet, data.events, data.tasks, today],
  );
}

export function LayerView({ layer, actions }: LayerViewProps) {
  const { care } = actions;
  const { data } = care;
  const pet = layer.petId === undefined ? undefined : data.pets.find((p) => p.id === layer.petId);
  const predicted = usePredictions(layer.k === "form" ? undefined : pet, data);
  const petEvents = useMemo(() => (pet ? eventsOfPet(data.events, pet.id) : []), [pet, data.events]);

  if (layer.k === "form") {
    // A form opened for a pet that has gone must not turn into the form for a new pet.
    if (layer.petId !== undefined && !pet) return null;
    return (
      <PetForm
        initial={pet}
        currentWeight={pet ? lastValue(data.events, pet.id, "weight") : undefined}
        currentLength={pet ? lastValue(data.events, pet.id, "length") : undefined}
        // A form on its way out (a second tap before the history step lands) saves nothing more.
        onSave={({ pet: saved, weight, length }) => {
          if (actions.pop()) care.savePet(saved, weight, length);
        }}
        onDelete={
          pet
            ? () => {
                if (actions.popPetAndForm()) care.deletePet(pet.id);
              }
            : undefined
        }
        onClose={actions.pop}
      />
    );
  }
  if (!pet) return null;

  if (layer.k === "day") {
    const day = layer.day ?? currentDay();
    return (
      <DayPanel
        pet={pet}
        day={day}
        events={dayEvents(petEvents, day)}
        onAdd={(entry) => care.addEvent(pet.id, day, entry)}
        onDelete={care.deleteEvent}
        onClose={actions.pop}
        predicted={predicted.filter((p) => p.day === day)}
        petEvents={petEvents}
        onBackfill={backfill(care, pet)}
      />
    );
  }

  return (
    <PetLayer
      pet={pet}
      data={data}
      onBack={actions.pop}
      onEdit={() => actions.openForm(pet.id)}
      onPickDay={(day) => actions.openDay(pet.id, day)}
      onDelete={care.deleteEvent}
      predicted={predicted}
      care={
        <CarePanel
          pet={pet}
          data={data}
          onUpdatePet={(patch) => care.updatePet(pet.id, patch)}
          onSaveTask={care.saveTask}
          onDeleteTask={care.deleteTask}
          onDoneTask={care.doneTask}
          onLogToday={(entry) => care.addEvent(pet.id, currentDay(), entry)}
          onBackfill={backfill(care, pet)}
        />
      }
    />
  );
}
