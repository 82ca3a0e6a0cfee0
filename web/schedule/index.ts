// The care schedule: derived from the care document on every change, never stored.
export { CARE_PROFILES, careOn, careProfile, HUMIDITY_AFTER_MAX, HUMIDITY_LEAD_MAX, SHED_CYCLE_MAX, SHED_CYCLE_MIN } from "./profiles";
export type { CareItem, CareProfile, HumidityWindow } from "./profiles";
export { eventDays, feedingSchedule, recentGaps, sheddingSchedule, taskDueDay } from "./cycles";
export type { FeedingCycle, SheddingCycle } from "./cycles";
export { eventsOfPet, vetEvents } from "./eventIndex";
export { averageGap, mealGap, missedMeals, PREDICTION_DAYS, predictEvents } from "./predictions";
export type { MealGap, PredictedEvent, PredictedType } from "./predictions";
export { buildReminders } from "./reminders";
export type { Reminder, ReminderKind } from "./reminders";
export { dueText, feedStatus, feedStatusText } from "./feedStatus";
export type { FeedStatus, FeedStatusLine, FeedTone } from "./feedStatus";
export {
  cancelScheduled,
  DEFAULT_REMIND_HOUR,
  deliverReminders,
  ensureChannel,
  loadShown,
  notificationId,
  openNotificationSettings,
  reminderTime,
  requestNotificationPermission,
  saveShown,
  scheduleReminders,
  setPendingRemind,
  showDueReminders,
  takePendingRemind,
} from "./delivery";
export { remindHourOf, useReminders } from "./useReminders";
export { useToday } from "./useToday";
