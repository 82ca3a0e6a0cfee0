// Moving the care document in and out: export, import with merge or replacement, and (in the
// shell) the store's automatic backups with restore.
import { useCallback, useEffect, useRef, useState } from "react";
import { formatDayLong } from "../data/days";
import { isDeleted, type CareDocument } from "../data/document";
import { errorText } from "../data/errorText";
import { ExportIcon, HistoryIcon, ImportIcon } from "../data/icons";
import { countAdded, mergeCareDocuments } from "../data/merge";
import { inShell, isMobile } from "../data/runMode";
import { exportToFile, importFromFile, listBackups, readBackup, type BackupInfo } from "../data/transfer";
import { trackEvent } from "../stats/stats";

export interface BackupPanelProps {
  /** The whole current document, tombstones included. */
  raw: CareDocument;
  onMerge: (incoming: CareDocument) => Promise<void>;
  onReplace: (incoming: CareDocument) => Promise<void>;
}

interface Message {
  tone: "ok" | "err";
  text: string;
}

/** What the next confirmation applies to: the incoming file or one backup. */
type Armed = { file: true } | { backup: string } | null;

// Outside the shell there are no automatic backups to point to.
const keptInBackups = () => (inShell ? " Bản cũ được giữ trong sao lưu tự động." : "");
const keptInList = () => (inShell ? " Dữ liệu trước đó được giữ trong danh sách bên dưới." : "");

export function backupLabel(info: BackupInfo): string {
  if (typeof info.date === "string" && info.date !== "") return formatDayLong(info.date);
  const kind = String(info.name).startsWith("pre-merge") ? "gộp" : "khôi phục";
  return `Trước khi ${kind} · ${new Date(Number(info.modified) * 1000).toLocaleString("vi-VN")}`;
}

function liveCounts(doc: CareDocument): { pets: number; events: number } {
  return {
    pets: doc.pets.filter((p) => !isDeleted(p)).length,
    events: doc.events.filter((e) => !isDeleted(e)).length,
  };
}

export function BackupPanel({ raw, onMerge, onReplace }: BackupPanelProps) {
  const [message, setMessage] = useState<Message | null>(null);
  const [incoming, setIncoming] = useState<CareDocument | null>(null);
  const [backups, setBackups] = useState<BackupInfo[]>([]);
  const [armed, setArmed] = useState<Armed>(null);
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const listRequest = useRef(0);

  const refresh = useCallback(() => {
    // Only the newest listing is shown when two overlap.
    const request = ++listRequest.current;
    listBackups().then(
      (list) => request === listRequest.current && setBackups(Array.isArray(list) ? list : []),
      () => request === listRequest.current && setBackups([]),
    );
  }, []);
  useEffect(refresh, [refresh]);

  const run = async (action: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await action();
    } catch (failure) {
      setMessage({ tone: "err", text: errorText(failure) });
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const disarmFile = () => setArmed((a) => (a && "file" in a ? null : a));
  const dropIncoming = () => {
    setIncoming(null);
    disarmFile();
  };

  const exportFile = () =>
    run(async () => {
      const where = await exportToFile(raw);
      if (!where) return;
      trackEvent("export_backup");
      setMessage({ tone: "ok", text: `Đã xuất file sao lưu: ${where}` });
    });

  const importFile = () =>
    run(async () => {
      dropIncoming();
      const doc = await importFromFile();
      if (doc) setIncoming(doc);
    });

  const merge = (doc: CareDocument) =>
    run(async () => {
      const added = countAdded(raw, mergeCareDocuments(raw, doc));
      await onMerge(doc);
      dropIncoming();
      setMessage({
        tone: "ok",
        text: `Đã gộp xong: thêm ${added.pets} thú cưng, ${added.events} ghi chép.${keptInBackups()}`,
      });
      refresh();
    });

  const replaced = (what: string) => {
    setIncoming(null);
    setArmed(null);
    setMessage({ tone: "ok", text: `Đã khôi phục ${what}.${keptInList()}` });
    refresh();
  };

  const replaceWithFile = (doc: CareDocument) =>
    run(async () => {
      await onReplace(doc);
      replaced("từ file");
    });

  const restore = (info: BackupInfo) =>
    run(async () => {
      const doc = await readBackup(info.name);
      await onReplace(doc);
      replaced(`bản ${backupLabel(info)}`);
    });

  const fileArmed = armed !== null && "file" in armed;
  const counts = incoming && liveCounts(incoming);

  return (
    <div className="backup">
      {message && (
        <div className={`bk-msg ${message.tone}`} role={message.tone === "err" ? "alert" : "status"}>
          {message.text}
        </div>
      )}
      <div className="bk-card">
        <h3>Sao lưu ra file</h3>
        <p className="bk-help">
          {isMobile
            ? "Lưu một file .json vào điện thoại hoặc Google Drive. Dùng để chuyển dữ liệu sang máy tính hoặc máy mới."
            : "Lưu một file .json ra máy. Dùng để chuyển dữ liệu sang điện thoại hoặc máy khác."}
        </p>
        <div className="bk-row">
          <button type="button" className="btn primary" disabled={busy} onClick={exportFile}>
            <ExportIcon size={16} /> Xuất file
          </button>
          <button type="button" className="btn soft" disabled={busy} onClick={importFile}>
            <ImportIcon size={16} /> Nhập file…
          </button>
        </div>
        {incoming && counts && (
          <div className="bk-incoming">
            <b>{`File có ${counts.pets} thú cưng, ${counts.events} ghi chép.`}</b>
            <p className="bk-help">
              <b>Gộp</b>
              {" giữ mọi thứ ở cả hai bên (an toàn, nên chọn). "}
              <b>Thay thế</b>
              {" xoá dữ liệu hiện tại và dùng dữ liệu trong file."}
            </p>
            <div className="bk-row">
              <button type="button" className="btn primary" disabled={busy} onClick={() => merge(incoming)}>
                Gộp vào
              </button>
              {fileArmed ? (
                <button type="button" className="btn danger" disabled={busy} onClick={() => replaceWithFile(incoming)}>
                  Chắc chắn thay thế?
                </button>
              ) : (
                <button type="button" className="btn ghost" onClick={() => setArmed({ file: true })}>
                  Thay thế
                </button>
              )}
              <button type="button" className="btn ghost" onClick={dropIncoming}>
                Huỷ
              </button>
            </div>
          </div>
        )}
      </div>
      {inShell && (
        <div className="bk-card">
          <h3>
            <HistoryIcon size={16} /> Bản sao lưu tự động
          </h3>
          <p className="bk-help">
            {`Tự lưu mỗi ngày: giữ 7 ngày gần nhất và 4 tuần trước đó${isMobile ? ". Android còn tự sao lưu lên Google nếu máy bật Sao lưu." : "."}`}
          </p>
          {backups.length === 0 ? (
            <p className="bk-help">Chưa có bản nào.</p>
          ) : (
            <ul className="bk-list">
              {backups.map((info) => {
                const rowArmed = armed !== null && "backup" in armed && armed.backup === info.name;
                return (
                  <li key={info.name}>
                    <span className="grow">
                      <b>{backupLabel(info)}</b>
                      <small>{`${info.pets} thú cưng · ${info.events} ghi chép`}</small>
                    </span>
                    {rowArmed ? (
                      <button type="button" className="btn danger small" disabled={busy} onClick={() => restore(info)}>
                        Khôi phục?
                      </button>
                    ) : (
                      <button type="button" className="btn ghost small" onClick={() => setArmed({ backup: info.name })}>
                        Khôi phục
                      </button>
                    )}
                  </li>
                );
              })}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
