// A pet's feeding state as a ring: how much of the interval has passed, with two short lines.
import type { FeedStatus } from "../schedule";

export interface FeedRingProps {
  status: FeedStatus;
  interval?: number;
  size?: number;
}

export interface RingLook {
  line1: string;
  line2: string;
  color: string;
  fraction: number;
}

const GREEN = "#6f9a4c";

function ownInterval(interval: unknown): number | undefined {
  return typeof interval === "number" && Number.isFinite(interval) && interval > 0 ? interval : undefined;
}

export function ringLook(status: FeedStatus, interval?: number): RingLook {
  const { sinceFed, dueIn } = status;
  if (sinceFed === undefined) return { line1: "Chưa", line2: "ghi", color: "#b9b6ae", fraction: 0 };
  if (sinceFed === 0) return { line1: "Đã ăn", line2: "hôm nay", color: GREEN, fraction: 1 };
  // A meal logged ahead is the next one: counting from it would read as a negative gap.
  if (sinceFed < 0) return { line1: "Ăn sau", line2: `${-sinceFed} ngày`, color: GREEN, fraction: 0 };
  if (dueIn === undefined) return { line1: "Ăn cách", line2: `${sinceFed} ngày`, color: GREEN, fraction: 0.5 };
  if (dueIn > 0) {
    const own = ownInterval(interval);
    const fraction = own === undefined ? 0.5 : Math.min(1, sinceFed / own);
    return { line1: "Ăn sau", line2: `${dueIn} ngày`, color: GREEN, fraction };
  }
  if (dueIn === 0) return { line1: "Hôm nay", line2: "cho ăn", color: "#c99a45", fraction: 1 };
  return { line1: "Trễ", line2: `${-dueIn} ngày`, color: "#c4646a", fraction: 1 };
}

export function FeedRing({ status, interval, size = 82 }: FeedRingProps) {
  const look = ringLook(status, interval);
  const r = size / 2 - 5;
  const c = 2 * Math.PI * r;
  const mid = size / 2;
  return (
    <svg
      className="feed-ring"
      width={size}
      height={size}
      viewBox={`0 0 ${size} ${size}`}
      role="img"
      aria-label={`${look.line1} ${look.line2}`}
    >
      <circle cx={mid} cy={mid} r={r} fill="none" stroke="#ece9e2" strokeWidth={6} />
      {look.fraction > 0 && (
        <circle
          className="ring-arc"
          cx={mid}
          cy={mid}
          r={r}
          fill="none"
          stroke={look.color}
          strokeWidth={6}
          strokeLinecap="round"
          strokeDasharray={`${c * look.fraction} ${c}`}
          transform={`rotate(-90 ${mid} ${mid})`}
        />
      )}
      <text className="ring-t1" x="50%" y="45%" textAnchor="middle">
        {look.line1}
      </text>
      <text className="ring-t2" x="50%" y="64%" textAnchor="middle">
        {look.line2}
      </text>
    </svg>
  );
}
