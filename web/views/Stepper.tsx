export interface StepperProps {
  value: number;
  min: number;
  max: number;
  label: string;
  onChange: (value: number) => void;
}

/** A minus, value and plus control for a whole number within bounds. */
export function Stepper({ value, min, max, label, onChange }: StepperProps) {
  return (
    <span className="stepper" role="group" aria-label={label}>
      <button
        type="button"
        aria-label={`${label}: giảm`}
        disabled={value <= min}
        onClick={() => onChange(Math.max(min, value - 1))}
      >
        −
      </button>
      <b>{value}</b>
      <button
        type="button"
        aria-label={`${label}: tăng`}
        disabled={value >= max}
        onClick={() => onChange(Math.min(max, value + 1))}
      >
        +
      </button>
    </span>
  );
}
