// One labelled fact of a pet's profile.
import type { ReactNode } from "react";

export interface InfoTileProps {
  icon: ReactNode;
  label: string;
  value: string;
}

export function InfoTile({ icon, label, value }: InfoTileProps) {
  return (
    <div className="tile">
      <span className="tile-icon">{icon}</span>
      <span className="tile-label">{label}</span>
      {/* The value may be cut with an ellipsis; the tooltip shows it whole. */}
      <span className="tile-value" title={value}>
        {value}
      </span>
    </div>
  );
}
