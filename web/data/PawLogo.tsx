// The filled paw print beside the product name.
export interface PawLogoProps {
  size?: number;
  color?: string;
}

export function PawLogo({ size = 22, color = "#6f9a4c" }: PawLogoProps) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill={color} stroke="none" aria-hidden="true">
      <ellipse cx="6" cy="10" rx="2.2" ry="2.8" />
      <ellipse cx="18.4" cy="10" rx="2.2" ry="2.8" />
      <ellipse cx="10" cy="6.2" rx="2.2" ry="2.9" />
      <ellipse cx="14.6" cy="6.2" rx="2.2" ry="2.9" />
      <path d="M12.2 11.2c3 0 6 3.4 6 6 0 2.2-1.8 2.7-3.3 2.7-1.2 0-1.9-.6-2.7-.6s-1.5.6-2.7.6c-1.5 0-3.3-.5-3.3-2.7 0-2.6 3-6 6-6Z" />
    </svg>
  );
}
