// The widget's left column: one row per pet with its feeding status, and the add button.
import type { CareEvent, Pet } from "../data/document";
import { PlusIcon } from "../data/icons";
import { PetAvatar } from "../data/PetAvatar";
import { speciesById } from "../data/petSpecies";
import { feedStatus, feedStatusText, useToday } from "../schedule";

export interface PetListProps {
  pets: readonly Pet[];
  events: readonly CareEvent[];
  selectedId?: string;
  onSelect: (petId: string) => void;
  onAdd: () => void;
}

function speciesLine(pet: Pet): string {
  const label = speciesById(pet.species).label;
  const morph = typeof pet.morph === "string" ? pet.morph.trim() : "";
  return morph === "" ? label : `${label} · ${morph}`;
}

export function PetList({ pets, events, selectedId, onSelect, onAdd }: PetListProps) {
  const today = useToday();
  return (
    <div className="petlist">
      <div className="petlist-scroll">
        {pets.length === 0 ? (
          <div className="empty-hint">Chưa có thú cưng nào.</div>
        ) : (
          pets.map((pet) => {
            const status = feedStatusText(feedStatus(pet, events, today));
            return (
              <button
                key={pet.id}
                type="button"
                className={pet.id === selectedId ? "pet-row selected" : "pet-row"}
                title={pet.name}
                onClick={() => onSelect(pet.id)}
              >
                <PetAvatar pet={pet} size={42} />
                <span className="pet-row-text">
                  <span className="pet-name">{pet.name}</span>
                  <span className="pet-species">{speciesLine(pet)}</span>
                  <span className={`pet-status tone-${status.tone}`}>{status.text}</span>
                </span>
              </button>
            );
          })
        )}
      </div>
      <button type="button" className="add-pet" onClick={onAdd}>
        <PlusIcon size={16} /> Thêm thú cưng
      </button>
    </div>
  );
}
