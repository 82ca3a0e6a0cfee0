// The species the page knows, in the order the pet form offers them. A pet's `species` is stored
// as text and may name a species this page has never heard of; it then reads as "other".
import type { SpeciesId } from "./document";
import snake from "../assets/animals/snake.webp";
import lizard from "../assets/animals/lizard.webp";
import turtle from "../assets/animals/turtle.webp";
import frog from "../assets/animals/frog.webp";
import cat from "../assets/animals/cat.webp";
import dog from "../assets/animals/dog.webp";
import bird from "../assets/animals/bird.webp";
import rabbit from "../assets/animals/rabbit.webp";
import hamster from "../assets/animals/hamster.webp";
import fish from "../assets/animals/fish.webp";
import other from "../assets/animals/other.webp";

export interface Species {
  id: SpeciesId;
  label: string;
  group: string;
  /** Address of the species picture. */
  avatar: string;
  sheds: boolean;
  /** Feeding interval given to a new pet of the species; none for "other". */
  defaultFeedDays?: number;
}

function species(id: SpeciesId, label: string, avatar: string, sheds: boolean, defaultFeedDays?: number): Species {
  const row: Species = { id, label, group: label, avatar, sheds };
  if (defaultFeedDays !== undefined) row.defaultFeedDays = defaultFeedDays;
  return Object.freeze(row);
}

export const SPECIES: readonly Species[] = Object.freeze([
  species("snake", "Rắn", snake, true, 7),
  species("lizard", "Thằn lằn", lizard, true, 2),
  species("turtle", "Rùa", turtle, false, 2),
  species("frog", "Ếch", frog, true, 3),
  species("cat", "Mèo", cat, false, 1),
  species("dog", "Chó", dog, false, 1),
  species("bird", "Chim", bird, false, 1),
  species("rabbit", "Thỏ", rabbit, false, 1),
  species("hamster", "Hamster", hamster, false, 1),
  species("fish", "Cá", fish, false, 1),
  // Must stay last: it is what every unknown species falls back to.
  species("other", "Khác", other, true),
]);

const FALLBACK = SPECIES[SPECIES.length - 1];

// A Map, not an object, so that a stored species such as "constructor" finds nothing.
const BY_ID: ReadonlyMap<string, Species> = new Map(SPECIES.map((row) => [row.id, row]));

/** The row of a stored species id; an unknown, empty or missing one gives "other". */
export function speciesById(id: unknown): Species {
  return (typeof id === "string" ? BY_ID.get(id) : undefined) ?? FALLBACK;
}

/** An inline JPEG, PNG or WebP picture (media types compare without regard to case). */
const RASTER_PHOTO = /^data:image\/(?:jpeg|png|webp)[;,]/i;

/**
 * The picture to show for a pet: its own photo, else its species picture. The photo comes from
 * the document (an imported file can hold anything), so only an inline raster picture is taken:
 * any other address would make the page fetch from wherever the file points, and an inline SVG
 * can hold enough nested copies of itself to keep the page drawing for minutes.
 */
export function petPicture(pet: { avatar?: unknown; species?: unknown }): string {
  const photo = pet.avatar;
  if (typeof photo === "string" && RASTER_PHOTO.test(photo)) return photo;
  return speciesById(pet.species).avatar;
}
