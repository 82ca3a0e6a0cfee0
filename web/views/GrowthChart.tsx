// A pet's weight or length over time: a line with its area, a dot per measured day, three value
// ticks and a few date labels.
import { daysBetween, formatDayShort } from "../data/days";
import { leftMargin, spacedDateLabels, TICK_GAP } from "./chartLabels";
import { formatNumber, type ChartPoint } from "./eventQueries";

export interface GrowthChartProps {
  points: readonly ChartPoint[];
  unit: string;
  color: string;
  width?: number;
  height?: number;
}

/** The left margin whenever the value labels fit in front of it. */
const LEFT = 44;
const RIGHT = 18;
const TOP = 10;
const BOTTOM = 20;
const GRID_COLOR = "#ece9e3";

/** Whole numbers from 100 on, else one decimal after a point. */
export function chartNumber(value: number): string {
  return value >= 100 ? formatNumber(Math.round(value)) : value.toFixed(1);
}

/** The drawn value range: a little room above and below, never below 0. */
export function valueRange(values: readonly number[]): [number, number] {
  let lo = Math.min(...values);
  let hi = Math.max(...values);
  if (lo === hi) {
    const pad = Math.max(1, Math.abs(lo) * 0.05);
    lo -= pad;
    hi += pad;
  }
  const span = hi - lo;
  return [Math.max(0, lo - span * 0.15), hi + span * 0.15];
}

/** Positions of the date labels: every step-th point and the last one. */
export function dateLabelIndexes(count: number): number[] {
  const step = Math.max(1, Math.ceil(count / 5));
  const picked: number[] = [];
  for (let i = 0; i < count; i++) if (i % step === 0 || i === count - 1) picked.push(i);
  return picked;
}

const coord = (n: number) => n.toFixed(1);

export function GrowthChart({ points, unit, color, width = 380, height = 120 }: GrowthChartProps) {
  if (points.length === 0) {
    return (
      <div className="chart-empty">
        Chưa có số đo. Ghi “{unit === "g" ? "Cân nặng" : "Chiều dài"}” trên lịch để xem biểu đồ.
      </div>
    );
  }
  const [lo, hi] = valueRange(points.map((p) => p.value));
  const ticks = [lo, (lo + hi) / 2, hi].map((v) => ({ v, text: `${chartNumber(v)} ${unit}` }));
  const left = leftMargin(ticks.map((t) => t.text), LEFT);
  const plotWidth = width - left - RIGHT;
  const plotHeight = height - TOP - BOTTOM;
  const baseline = TOP + plotHeight;
  const first = points[0].date;
  const days = Math.max(1, daysBetween(first, points[points.length - 1].date));
  const x = (day: string) =>
    points.length === 1 ? left + plotWidth / 2 : left + (daysBetween(first, day) / days) * plotWidth;
  const y = (v: number) => TOP + plotHeight - ((v - lo) / (hi - lo)) * plotHeight;
  const xy = points.map((p) => [x(p.date), y(p.value)] as const);
  const line = xy.map(([px, py], i) => `${i === 0 ? "M" : "L"}${coord(px)} ${coord(py)}`).join(" ");
  const area = `${line} L${coord(xy[xy.length - 1][0])} ${coord(baseline)} L${coord(xy[0][0])} ${coord(baseline)} Z`;
  const dateLabels = spacedDateLabels(dateLabelIndexes(points.length), (i) => xy[i][0], (i) => formatDayShort(points[i].date));

  return (
    <svg className="chart" role="img" aria-label="Biểu đồ" width={width} height={height} viewBox={`0 0 ${width} ${height}`}>
      {ticks.map(({ v, text }, i) => (
        <g key={`tick${i}`}>
          <line x1={left} x2={left + plotWidth} y1={y(v)} y2={y(v)} stroke={GRID_COLOR} />
          <text className="chart-tick" x={left - TICK_GAP} y={y(v) + 3.5} textAnchor="end">
            {text}
          </text>
        </g>
      ))}
      <path d={area} fill={color} fillOpacity={0.12} stroke="none" />
      <path d={line} fill="none" stroke={color} strokeWidth={2} strokeLinejoin="round" strokeLinecap="round" />
      {points.map((p, i) => (
        <circle key={p.date} cx={xy[i][0]} cy={xy[i][1]} r={3} fill="#fff" stroke={color} strokeWidth={1.6}>
          <title>{`${formatDayShort(p.date)}: ${chartNumber(p.value)} ${unit}`}</title>
        </circle>
      ))}
      {dateLabels.map((i) => (
        <text key={`day${i}`} className="chart-tick" x={xy[i][0]} y={height - 5} textAnchor="middle">
          {formatDayShort(points[i].date)}
        </text>
      ))}
    </svg>
  );
}
