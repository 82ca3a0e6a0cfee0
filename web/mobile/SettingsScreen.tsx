// The phone's third tab: the reminder hour and privacy settings above the backup panel.
import type { CareData } from "../data/useCareData";
import { remindHourOf } from "../schedule";
import { BackupPanel } from "../views/BackupPanel";
import type { ConsentState } from "../views/consent";
import { SettingsPanel } from "../views/SettingsPanel";

export interface SettingsScreenProps {
  care: CareData;
  privacy: ConsentState;
}

export function SettingsScreen({ care, privacy }: SettingsScreenProps) {
  return (
    <div className="m-screen">
      <header className="m-header">
        <h1>Cài đặt</h1>
      </header>
      <div className="backup">
        <SettingsPanel
          privacy={privacy}
          remindHour={remindHourOf(care.raw)}
          onRemindHour={care.setRemindHour}
        />
      </div>
      <div className="m-spacer" />
      <BackupPanel raw={care.raw} onMerge={care.mergeIn} onReplace={care.replaceAll} />
    </div>
  );
}
