// One pet's profile: head, eight fact tiles, the care panel handed in, its growth chart and notes.
import { useMemo, useState, type ReactNode } from "react";
import { formatDayLong } from "../data/days";
import type { CareEvent, Pet } from "../data/document";
import { EVENT_TYPES } from "../data/eventTypes";
import {
  BowlIcon,
  CakeIcon,
  CalendarIcon,
  HouseIcon,
  PencilIcon,
  PreyIcon,
  RulerIcon,
  ScaleIcon,
  SexIcon,
} from "../data/icons";
import { PetAvatar } from "../data/PetAvatar";
import { speciesById } from "../data/petSpecies";
import { useToday } from "../schedule/useToday";
import { AutoWidthChart } from "./AutoWidthChart";
import { ageDays, formatNumber, formatWeight, lastValue, measurementPoints } from "./eventQueries";
import { InfoTile } from "./InfoTile";

export const SEX_LABELS: Readonly<Record<"male" | "female" | "unknown", string>> = Object.freeze({
  male: "Đực",
  female: "Cái",
  unknown: "Chưa rõ",
});

export interface ProfileViewProps {
  pet: Pet;
  events: readonly CareEvent[];
  onEdit: () => void;
  hideHead?: boolean;
  children?: ReactNode;
}

type ChartKind = "weight" | "length";

const NEUTRAL = "#6f8a5c";
const WEIGHT_LINE = "#6f9a4c";
const EMPTY = "—";

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const measured = (value: number | undefined): value is number => value !== undefined && value !== 0;

// A stored day that is not a day text (an imported file can hold anything) is shown as it stands.
const dayText = (day: string): string => (/^\d{4}-\d{2}-\d{2}$/.test(day) ? formatDayLong(day) : day);

function sexLabel(sex: unknown): string {
  return sex === "male" || sex === "female" ? SEX_LABELS[sex] : SEX_LABELS.unknown;
}

export function ProfileView({ pet, events, onEdit, hideHead = false, children }: ProfileViewProps) {
  const [kind, setKind] = useState<ChartKind>("weight");
  const today = useToday();
  const birthDate = text(pet.birthDate);
  const age = useMemo(() => ageDays(pet, today), [pet, today]);
  const weight = useMemo(() => lastValue(events, pet.id, "weight"), [events, pet.id]);
  const length = useMemo(() => lastValue(events, pet.id, "length"), [events, pet.id]);
  const points = useMemo(() => measurementPoints(events, pet.id, kind), [events, pet.id, kind]);

  const acquired = text(pet.acquiredDate);
  const prey = text(pet.prey);
  const notes = text(pet.notes);
  const morph = text(pet.morph);
  const interval = pet.feedIntervalDays;
  const hasInterval = typeof interval === "number" && Number.isFinite(interval) && interval > 0;

  return (
    <div className="profile">
      {!hideHead && (
        <div className="profile-head">
          <PetAvatar pet={pet} size={64} />
          <div className="profile-name">
            <div className="pn-name">{pet.name}</div>
            <div className="pn-sub">
              {speciesById(pet.species).label}
              {morph !== "" && ` · ${morph}`}
            </div>
          </div>
          <button type="button" className="icon-btn soft" aria-label="Sửa hồ sơ" title="Sửa hồ sơ" onClick={onEdit}>
            <PencilIcon size={16} />
          </button>
        </div>
      )}
      <div className="tiles">
        <InfoTile icon={<SexIcon size={16} color={NEUTRAL} />} label="Giới tính" value={sexLabel(pet.sex)} />
        <InfoTile
          icon={<CakeIcon size={16} color={NEUTRAL} />}
          label="Tuổi"
          value={age === undefined ? EMPTY : `${formatNumber(age)} ngày`}
        />
        <InfoTile
          icon={<CalendarIcon size={16} color={NEUTRAL} />}
          label="Ngày sinh"
          value={birthDate === "" ? EMPTY : dayText(birthDate)}
        />
        <InfoTile
          icon={<ScaleIcon size={16} color={EVENT_TYPES.weight.color} />}
          label="Cân nặng"
          value={measured(weight) ? formatWeight(weight) : EMPTY}
        />
        <InfoTile
          icon={<RulerIcon size={16} color={EVENT_TYPES.length.color} />}
          label="Chiều dài"
          value={measured(length) ? `${length} cm` : EMPTY}
        />
        <InfoTile
          icon={<HouseIcon size={16} color={NEUTRAL} />}
          label="Nuôi từ"
          value={acquired === "" ? EMPTY : dayText(acquired)}
        />
        <InfoTile
          icon={<BowlIcon size={16} color={EVENT_TYPES.fed.color} />}
          label="Chu kỳ ăn"
          value={hasInterval ? `${interval} ngày` : EMPTY}
        />
        <InfoTile icon={<PreyIcon size={16} color={NEUTRAL} />} label="Thức ăn" value={prey === "" ? EMPTY : prey} />
      </div>
      {children}
      <div className="card chart-card">
        <div className="chart-head">
          <span>{kind === "weight" ? "Lịch sử cân nặng" : "Lịch sử chiều dài"}</span>
          <div className="seg">
            {(["weight", "length"] as const).map((k) => (
              <button
                key={k}
                type="button"
                className={k === kind ? "on" : undefined}
                aria-pressed={k === kind}
                onClick={() => setKind(k)}
              >
                {k === "weight" ? "Cân nặng" : "Chiều dài"}
              </button>
            ))}
          </div>
        </div>
        <AutoWidthChart
          points={points}
          unit={kind === "weight" ? "g" : "cm"}
          color={kind === "weight" ? WEIGHT_LINE : EVENT_TYPES.length.color}
        />
      </div>
      {notes !== "" && (
        <div className="card notes">
          <b>Ghi chú:</b> {notes}
        </div>
      )}
    </div>
  );
}
