import type { ComponentType } from "react";
import { CalendarIcon, GearIcon, HouseIcon, type IconProps } from "../data/icons";

export type Tab = "today" | "calendar" | "settings";

const TABS: { id: Tab; Icon: ComponentType<IconProps>; label: string }[] = [
  { id: "today", Icon: HouseIcon, label: "Hôm nay" },
  { id: "calendar", Icon: CalendarIcon, label: "Lịch" },
  { id: "settings", Icon: GearIcon, label: "Cài đặt" },
];

export interface TabBarProps {
  tab: Tab;
  onTab(tab: Tab): void;
}

/** Switching tabs writes no history: back never returns to the previous tab. */
export function TabBar({ tab, onTab }: TabBarProps) {
  return (
    <nav className="m-tabbar">
      {TABS.map(({ id, Icon, label }) => (
        <button
          key={id}
          type="button"
          className={tab === id ? "on" : undefined}
          aria-current={tab === id ? "page" : undefined}
          onClick={() => onTab(id)}
        >
          <Icon size={22} />
          {label}
        </button>
      ))}
    </nav>
  );
}
