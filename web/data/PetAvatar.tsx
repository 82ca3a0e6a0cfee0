// A pet's round picture: its own photo, or the picture of its species.
import { petPicture } from "./petSpecies";

export interface AvatarSubject {
  avatar?: unknown;
  species?: unknown;
  name?: unknown;
}

export interface PetAvatarProps {
  pet: AvatarSubject;
  size?: number;
}

export function PetAvatar({ pet, size = 44 }: PetAvatarProps) {
  return (
    <img
      className="avatar"
      src={petPicture(pet)}
      alt={typeof pet.name === "string" ? pet.name : ""}
      width={size}
      height={size}
      style={{ width: size, height: size }}
      draggable={false}
    />
  );
}
