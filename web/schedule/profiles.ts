import type { CareItem, Pet } from "../data/document";

export type { CareItem };

export interface HumidityWindow {
  /** Days before the predicted shedding on which raised humidity starts. */
  leadDays: number;
  /** Days after the predicted shedding on which it ends. */
  afterDays: number;
  tip: string;
}

export interface CareProfile {
  shedCycleDays?: number;
  humidity?: HumidityWindow;
}

/** Bounds of a pet's own shedding cycle and humidity days (the care panel offers the same). */
export const SHED_CYCLE_MIN = 5;
export const SHED_CYCLE_MAX = 120;
export const HUMIDITY_LEAD_MAX = 30;
export const HUMIDITY_AFTER_MAX = 14;

export const CARE_PROFILES: Readonly<Record<string, CareProfile>> = {
  snake: {
    shedCycleDays: 35,
    humidity: {
      leadDays: 10,
      afterDays: 2,
      tip: "Tăng độ ẩm lồng (ball python thường khoảng 65–80%) và đặt hộp ẩm có rêu ẩm. Không ngâm rắn khi bị kẹt da.",
    },
  },
  lizard: {
    shedCycleDays: 28,
    humidity: {
      leadDays: 5,
      afterDays: 2,
      tip: "Đặt hộp ẩm có rêu ẩm và phun sương nhẹ để bé lột dễ hơn, nhất là ở ngón chân và đuôi.",
    },
  },
  frog: { shedCycleDays: 7 },
  other: {},
};

const EMPTY_PROFILE: CareProfile = Object.freeze({});

export function careProfile(speciesId: unknown): CareProfile {
  // Own keys only: an id such as "constructor" must not reach the object's prototype.
  return typeof speciesId === "string" && Object.hasOwn(CARE_PROFILES, speciesId)
    ? CARE_PROFILES[speciesId]
    : EMPTY_PROFILE;
}

export function careOn(pet: Pick<Pet, "careOff">, item: CareItem): boolean {
  const off: unknown = pet.careOff;
  return !(Array.isArray(off) && off.includes(item));
}
