import { clamp } from "./clamp";

export interface StepperProps {
  value: number;
  min: number;
  max: number;
  label: string;
  onChange: (value: number) => void;
}

/**
 * A minus, value and plus control for a whole number within bounds. A stored value outside the
 * bounds (from an imported file, say) is brought back into them by the first press.
 */
export function Stepper({ value, min, max, label, onChange }: StepperProps) {
  return (
    <span className="stepper" role="group" aria-label={label}>
      <button
        type="button"
        aria-label={`${label}: giảm`}
        disabled={value <= min}
        onClick={() => onChange(clamp(value - 1, min, max))}
      >
        −
      </button>
      <b>{value}</b>
      <button
        type="button"
        aria-label={`${label}: tăng`}
        disabled={value >= max}
        onClick={() => onChange(clamp(value + 1, min, max))}
      >
        +
      </button>
    </span>
  );
}
