export const greeting = "Xin chào";
console.log(greeting);
