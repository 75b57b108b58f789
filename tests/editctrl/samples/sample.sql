/* Orders of the last month by customer, with the share of each in the total.
   Runs on the reporting copy. */
DECLARE @since DATE = DATEADD(month, -1, GETDATE());

-- Customers without orders still show, with a total of zero.
SELECT c.CustomerId,
       c.Name AS "Customer name",
       COUNT(o.OrderId) AS Orders,
       ISNULL(SUM(o.Amount), 0) AS Total
FROM Customers c
LEFT OUTER JOIN Orders o
    ON o.CustomerId = c.CustomerId
   AND o.OrderDate >= @since
WHERE c.Name NOT LIKE 'test%' // test accounts
GROUP BY c.CustomerId, c.Name
HAVING COUNT(o.OrderId) >= 0
ORDER BY Total DESC;

BEGIN TRANSACTION;
UPDATE Customers SET Note = 'O''Brien''s shop' WHERE CustomerId = 7;
IF EXISTS (SELECT 1 FROM Orders WHERE Amount < 0)
    ROLLBACK;
ELSE
    COMMIT;
