// The sideways row of pets to choose from, ending with a chip that adds one.
import type { Pet } from "../data/document";
import { PlusIcon } from "../data/icons";
import { PetAvatar } from "../data/PetAvatar";

export interface PetChipsProps {
  pets: readonly Pet[];
  selectedId: string | undefined;
  onSelect(petId: string): void;
  onAdd(): void;
}

export function PetChips({ pets, selectedId, onSelect, onAdd }: PetChipsProps) {
  return (
    <div className="m-chips">
      {pets.map((pet) => (
        <button
          key={pet.id}
          type="button"
          className={pet.id === selectedId ? "m-chip on" : "m-chip"}
          aria-pressed={pet.id === selectedId}
          onClick={() => onSelect(pet.id)}
        >
          <PetAvatar pet={{ ...pet, name: "" }} size={48} />
          {pet.name}
        </button>
      ))}
      <button type="button" className="m-chip add" aria-label="Thêm thú cưng" onClick={onAdd}>
        <span className="m-chip-plus">
          <PlusIcon size={22} />
        </span>
        Thêm
      </button>
    </div>
  );
}
