// The page's line icons: each is a drawing on a 24 by 24 grid, stroked in one colour.
import type { CSSProperties, ReactNode } from "react";

export interface IconProps {
  size?: number;
  color?: string;
  strokeWidth?: number;
  style?: CSSProperties;
  className?: string;
}

export type Icon = (props: IconProps) => ReactNode;

/**
 * Wraps a drawing into an icon component. The svg's own `color` is the stroke colour too, so the
 * few dots a drawing fills with "currentColor" take the icon's colour rather than the text's.
 */
export function makeIcon(drawing: ReactNode): Icon {
  return function LineIcon({ size = 18, color = "currentColor", strokeWidth = 1.7, style, className }: IconProps) {
    return (
      <svg
        width={size}
        height={size}
        viewBox="0 0 24 24"
        fill="none"
        stroke={color}
        color={color}
        strokeWidth={strokeWidth}
        strokeLinecap="round"
        strokeLinejoin="round"
        style={style}
        className={className}
        aria-hidden="true"
      >
        {drawing}
      </svg>
    );
  };
}

const dot = (cx: number, cy: number, r = 0.9) => <circle cx={cx} cy={cy} r={r} fill="currentColor" stroke="none" />;

export const BowlIcon = makeIcon(
  <>
    <path d="M3 13h18a9 6.5 0 0 1-18 0Z" />
    <path d="M6 13a6 4.5 0 0 1 12 0" />
    {dot(9.5, 10.6)}
    {dot(12.3, 9.6)}
    {dot(14.9, 10.8)}
    <path d="M9 19.5h6" />
  </>,
);

export const DroppingsIcon = makeIcon(
  <>
    <path d="M5 19.5h14a2.2 2.2 0 0 0 0-4.4H5a2.2 2.2 0 0 0 0 4.4Z" />
    <path d="M7 15.1a2 2 0 0 1 0-4h10a2 2 0 0 1 0 4" />
    <path d="M9 11.1a1.8 1.8 0 0 1 0-3.6h5a1.8 1.8 0 0 1 0 3.6" />
    <path d="M11.5 7.5c-.4-1.7.6-3 2.3-3" />
  </>,
);

export const ShedIcon = makeIcon(
  <>
    <path d="M3.5 20.5C6 15 9 12.5 13 10s5.5-4.5 7.5-7c-.6 3.6-2.5 6.6-6 9.2S8.5 17.8 3.5 20.5Z" />
    <path d="M9 14.3l1.6 2M12.3 11.6l1.6 2M15.4 8.8l1.5 1.9" />
  </>,
);

export const ScaleIcon = makeIcon(
  <>
    <rect x="3.5" y="3.5" width="17" height="17" rx="4" />
    <path d="M7.5 10a4.5 4.5 0 0 1 9 0" />
    <path d="M12 10l1.8-2.6" />
    <circle cx="12" cy="16" r="1.6" />
  </>,
);

export const RulerIcon = makeIcon(
  <g transform="rotate(-35 12 12)">
    <rect x="2" y="8.5" width="20" height="7" rx="1.5" />
    <path d="M6 8.5v3M10 8.5v4.5M14 8.5v3M18 8.5v4.5" />
  </g>,
);

export const VetIcon = makeIcon(
  <>
    <rect x="3.5" y="3.5" width="17" height="17" rx="4.5" />
    <path d="M12 8v8M8 12h8" />
  </>,
);

export const TaskIcon = makeIcon(
  <>
    <rect x="5" y="4.5" width="14" height="16.5" rx="2.5" />
    <path d="M9 4.5V3.5a1 1 0 0 1 1-1h4a1 1 0 0 1 1 1v1a1 1 0 0 1-1 1h-4a1 1 0 0 1-1-1Z" />
    <path d="M8.8 13.2l2.3 2.3 4.3-4.6" />
  </>,
);

export const NoteIcon = makeIcon(
  <>
    <path d="M6 3h8.5L19 7.5V19a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2Z" />
    <path d="M14.5 3v4.5H19" />
    <path d="M7.5 11h8M7.5 14.5h8M7.5 18h5" />
  </>,
);

export const PinIcon = makeIcon(
  <>
    <path d="M9 3.5h6l-1 5.5 3.5 3.5v1.5h-11v-1.5L10 9Z" />
    <path d="M12 14v6.5" />
  </>,
);

export const MinusIcon = makeIcon(<path d="M5 12h14" />);

export const CloseIcon = makeIcon(<path d="M6 6l12 12M18 6L6 18" />);

export const ChevronLeftIcon = makeIcon(<path d="M15 5.5L8.5 12l6.5 6.5" />);

export const ChevronRightIcon = makeIcon(<path d="M9 5.5l6.5 6.5L9 18.5" />);

export const PlusIcon = makeIcon(<path d="M12 5v14M5 12h14" />);

export const PencilIcon = makeIcon(
  <>
    <path d="M4 20l1-4.5L15.5 5a2.1 2.1 0 0 1 3 3L8 18.5Z" />
    <path d="M13.5 7l3 3" />
  </>,
);

export const BinIcon = makeIcon(
  <>
    <path d="M4 6.5h16" />
    <path d="M9.5 6.5V4.5a1 1 0 0 1 1-1h3a1 1 0 0 1 1 1v2" />
    <path d="M6 6.5l1 13a1.5 1.5 0 0 0 1.5 1.4h7a1.5 1.5 0 0 0 1.5-1.4l1-13" />
    <path d="M10 10.5v6.5M14 10.5v6.5" />
  </>,
);

export const CameraIcon = makeIcon(
  <>
    <path d="M4.5 7.5h3l1.5-2.5h6l1.5 2.5h3a1.5 1.5 0 0 1 1.5 1.5v9a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 18V9a1.5 1.5 0 0 1 1.5-1.5Z" />
    <circle cx="12" cy="13" r="3.5" />
  </>,
);

export const CalendarIcon = makeIcon(
  <>
    <rect x="3.5" y="5" width="17" height="15.5" rx="2.5" />
    <path d="M3.5 10h17M8 3v4M16 3v4" />
  </>,
);

export const PersonIcon = makeIcon(
  <>
    <circle cx="12" cy="8" r="4" />
    <path d="M4.5 20.5a7.5 7.5 0 0 1 15 0" />
  </>,
);

export const SexIcon = makeIcon(
  <>
    <circle cx="12" cy="9" r="5" />
    <path d="M12 14v7M9 18h6" />
  </>,
);

export const CakeIcon = makeIcon(
  <>
    <path d="M4 20.5h16M5 20.5V13a1.5 1.5 0 0 1 1.5-1.5h11A1.5 1.5 0 0 1 19 13v7.5" />
    <path d="M5 15c1.2 1.2 2.3 1.2 3.5 0s2.3-1.2 3.5 0 2.3 1.2 3.5 0 2.3-1.2 3.5 0" />
    <path d="M12 11.5V8.5" />
    <path d="M12 3.5c1.2 1.2 1.2 2.6 0 3.2-1.2-.6-1.2-2 0-3.2Z" />
  </>,
);

export const HouseIcon = makeIcon(
  <>
    <path d="M3.5 11L12 4l8.5 7" />
    <path d="M5.5 9.5v10a1 1 0 0 0 1 1h11a1 1 0 0 0 1-1v-10" />
    <path d="M10 20.5v-5.5h4v5.5" />
  </>,
);

export const PreyIcon = makeIcon(
  <>
    <path d="M3 15.5c1-3.6 4-6 8-6 3.6 0 6.5 2 7.5 5.5H6.5A3.5 3.5 0 0 1 3 15.5Z" />
    <circle cx="9" cy="8.5" r="1.8" />
    {dot(6.2, 12.6, 0.8)}
    <path d="M18.5 15c1.8 0 2.8 1 2.5 2.5-.3 1.4-2 1.8-3.5 1.5" />
  </>,
);

export const BellIcon = makeIcon(
  <>
    <path d="M6 16.5V11a6 6 0 0 1 12 0v5.5l1.5 2h-15Z" />
    <path d="M10 20.5a2 2 0 0 0 4 0" />
    <path d="M12 3v2" />
  </>,
);

export const DropIcon = makeIcon(
  <>
    <path d="M12 3.5c3.5 4.3 6 7.6 6 10.8a6 6 0 0 1-12 0c0-3.2 2.5-6.5 6-10.8Z" />
    <path d="M9.2 14.5a2.9 2.9 0 0 0 2.3 2.8" />
  </>,
);

export const TickIcon = makeIcon(<path d="M5 12.5l4.5 4.5L19 7.5" />);

export const GearIcon = makeIcon(
  <>
    <circle cx="12" cy="12" r="3" />
    <path d="M18.8 10.3L21.2 10.5L21.2 13.5L18.8 13.7L18 15.6L19.5 17.4L17.4 19.5L15.6 18L13.7 18.8L13.5 21.2L10.5 21.2L10.3 18.8L8.4 18L6.6 19.5L4.5 17.4L6 15.6L5.2 13.7L2.8 13.5L2.8 10.5L5.2 10.3L6 8.4L4.5 6.6L6.6 4.5L8.4 6L10.3 5.2L10.5 2.8L13.5 2.8L13.7 5.2L15.6 6L17.4 4.5L19.5 6.6L18 8.4Z" />
  </>,
);

export const ExportIcon = makeIcon(
  <>
    <path d="M12 3.5v11.5M7.5 10.5L12 15l4.5-4.5" />
    <path d="M4.5 19.5h15" />
  </>,
);

export const ImportIcon = makeIcon(
  <>
    <path d="M12 15.5V4M7.5 8.5L12 4l4.5 4.5" />
    <path d="M4.5 19.5h15" />
  </>,
);

export const HistoryIcon = makeIcon(
  <>
    <path d="M4.5 12a7.5 7.5 0 1 0 2.2-5.3" />
    <path d="M6.5 3.5v3.4h3.4" />
    <path d="M12 8v4.5l3 1.8" />
  </>,
);
